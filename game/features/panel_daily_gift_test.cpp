// The daily gift calendar: the days before today checked, today's check
// stamped on after a second, the days to come without one, and each day's
// reward coins first, then Cash, then its item.
#include "game/features/panel_daily_gift.h"

#include "engine/scene/world.h"
#include "game/content/game.h"
#include "game/ui/ui_test_fixture.h"

namespace {

class DailyGiftTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    if (HasFatalFailure()) return;
    // The sheet is static, so it is emptied here and again in TearDown to keep these rows out of
    // other tests.
    Game::sheetDailyGift = {};
    // Every row carries an item count, so days 1 and 2 show that coins and Cash win over an item,
    // while day 3 falls through to its item and reads x3.
    for (int day = 1; day <= 7; ++day)
      Game::sheetDailyGift.Put({.pkey = day,
                                .game_coin = day == 1 ? 500 : 0,
                                .shop_coin = day == 2 ? 50 : 0,
                                .Item_01 = 2010110,
                                .ItemCount_01 = day});
  }
  void TearDown() override {
    Game::sheetDailyGift = {};
    UITest::TearDown();
  }
  G_DailyItem* Day(int n) {
    lantern::Object* o = lantern::World::Get().FindObject("Canvas/UIPopupMgr/Panel_DailyGift/Base/Days/Day_" +
                                                          std::to_string(n));
    // Null when the slot is not found, which the test asserts against before it reads the slots.
    return o ? o->GetComponent<G_DailyItem>() : nullptr;
  }
};

TEST_F(DailyGiftTest, DaysBeforeTodayAreCheckedAndTodaysCheckIsStampedOn) {
  SystemData::PlayerData.DailyBonus = 2;
  mgr->PopDailyGift();
  // Shorter than the one-second wait in IE_Stamp, so today's check is still at its starting scale
  // and alpha.
  Run(0.3);
  for (int n = 1; n <= 7; ++n) ASSERT_NE(Day(n), nullptr) << n;
  EXPECT_EQ(Day(1)->Count->text, "x500");
  EXPECT_EQ(Day(2)->Count->text, "x50");
  EXPECT_EQ(Day(3)->Count->text, "x3");
  for (int n : {1, 2}) {
    EXPECT_TRUE(Day(n)->Check->gameObject()->activeSelf()) << n;
    EXPECT_EQ(Day(n)->Check->color.a, 1) << n;
  }
  lantern::Object* today = Day(3)->Check->gameObject();
  EXPECT_TRUE(today->activeSelf());
  EXPECT_EQ(today->transform.localScale.x, 5) << "not yet stamped";
  EXPECT_EQ(Day(3)->Check->color.a, 0);
  for (int n = 4; n <= 7; ++n) EXPECT_FALSE(Day(n)->Check->gameObject()->activeSelf()) << n;

  // Covers the rest of that wait and the half-second tweens that follow it.
  Run(2);
  EXPECT_FLOAT_EQ(today->transform.localScale.x, 1);
  EXPECT_FLOAT_EQ(Day(3)->Check->color.a, 1);
}

}  // namespace
