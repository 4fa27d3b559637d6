// Gifts and feeding end to end: the headless client on its virtual clock
// against a local server on the test clock. Feeding a held food lowers its
// count by one and raises his fullness on both sides, and a full man is fed
// nothing; two gifts given one right after the other each end with their own
// count; the gift box opens free, counts down six hours, asks before it
// charges, and is ready again when the six hours have passed on both clocks.
#include "house_e2e_fixture.h"

namespace {

using house_e2e::kToHouse;
namespace json = lantern::json;

class GiftsE2E : public house_e2e::HouseE2E {};

// Tapping the man and his Eat (or Gift) button opens the give list.
const std::string kOpenFood = kToHouse +
                              "tap @SysHouse.spineMan 10\n"
                              "tap **/Btn_ActEat 10\n"
                              "wait-shown @SysGift.UIGiveItem 10\n";

TEST_F(GiftsE2E, FeedingAHeldFoodLowersItsCountAndRaisesFullnessAndAFullManEatsNothing) {
  Set("hungry_pt", "120");
  Hold("2010110", 3);
  ASSERT_EQ(Play(kOpenFood + "expect-text **/PanelGiveItem/Base/Hungry \"60%\"\n"
                             "expect-text **/G_Food_2010110/Count x3\n"
                             "tap **/G_Food_2010110/BtnSend 10\n"
                             "wait-log \"Receive FeedMan\" 10\n"
                             "wait-text \"80%\" 10\n"
                             "wait-log \"Receive CheckManState\" 10\n"
                             "expect-text **/G_Food_2010110/Count x2\n"
                             "quit\n"),
            0)
      << output;
  // Bread gives 40 of 200 (60% to 80%).
  EXPECT_EQ(Held(2010110), 2);
  EXPECT_EQ(Column("hungry_pt"), 160);

  Set("hungry_pt", "200");
  ASSERT_EQ(Play(kOpenFood + "tap **/G_Food_2010110/BtnSend 10\n"
                             "wait-text \"He is full and cannot eat another bite.\" 10\n"
                             "expect-no-log ctrl:feedfood 2\n"
                             "quit\n"),
            0)
      << output;
  EXPECT_EQ(Held(2010110), 2);
}

TEST_F(GiftsE2E, TwoGiftsGivenOneRightAfterTheOtherEachEndWithTheirOwnCount) {
  Set("good_pt", "100");
  Hold("2010210", 2);
  Hold("2010220", 1);
  ASSERT_EQ(Play(kToHouse + "tap @SysHouse.spineMan 10\n"
                            "tap **/Btn_ActGift 10\n"
                            "wait-shown **/G_Gift_2010220 10\n"
                            // No wait between the taps: the second goes before the first reply is in.
                            "tap **/G_Gift_2010210/BtnSend 10\n"
                            "tap **/G_Gift_2010220/BtnSend 10\n"
                            // The replies may come in either order: each count
                            // is waited for.
                            "wait-gone **/G_Gift_2010220 10\n"
                            "expect-text **/G_Gift_2010210/Count x1 10\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(Lines("ReceiveGiveItem").size(), 2u) << output;
  EXPECT_EQ(Held(2010210), 1);
  EXPECT_EQ(Held(2010220), 0);
  EXPECT_EQ(Column("good_pt"), 160);
}

TEST_F(GiftsE2E, TheGiftBoxOpensFreeCountsDownAsksBeforeItChargesAndIsReadyAgainAfterSixHours) {
  Set("shop_coin", "500");
  ASSERT_EQ(Play(kToHouse + "tap @SysGift.AnimaGift 10\n"
                            "wait-log \"Receive GetGiftBox\" 10\n"
                            "wait-shown **/Panel_Gift 10\n"
                            "tap **/Panel_Gift/Base/BtnClose 10\n"
                            "wait-gone **/Panel_Gift 10\n"
                            "wait-shown @SysGift.TextGiftTimer 5\n"
                            "wait 1.5\n"
                            "expect-text @SysGift.TextGiftTimer \"05:59\"\n"
                            "tap @SysGift.AnimaGift 10\n"
                            "wait-text \"300\" 10\n"
                            "tap @OnClickNo 10\n"
                            "expect-no-log ctrl:payforsixhourgift 2\n"
                            "advance 21601\n"
                            "wait-gone @SysGift.TextGiftTimer 10\n"
                            "tap @SysGift.AnimaGift 10\n"
                            "wait-shown **/Panel_Gift 10\n"
                            "quit\n"),
            0)
      << output;
  // The box held something, and both openings were free ones the server accepted.
  EXPECT_TRUE(Logged("\"six_hour_gift_list\":[{")) << output;
  EXPECT_EQ(Lines("Receive GetGiftBox").size(), 2u) << output;
  EXPECT_EQ(Lines("ctrl:getsixhourgift").size(), 2u) << output;
  EXPECT_EQ(server.Show(udid)["timers"]["gift"].AsInt(), 21600);
}

// The day turns at the player's midnight: a device in UTC+8 ("UTC-8" in
// the POSIX form) a day on from its first login gets day 2 of the calendar.
TEST_F(GiftsE2E, ADayLaterTheCalendarShowsTodayStampedAndTheGiftArrives) {
  Hold("2010110", 0);
  const std::string days = "**/Panel_DailyGift/Base/Days/";
  ASSERT_EQ(Play("wait-scene Login 30\n"
                 "advance 86400\n"
                 "tap @SendLogin 10\n"
                 "wait-scene Main 30\n"
                 "wait-shown **/Panel_DailyGift 20\n"
                 "tap-if **/Panel_TipBox/Base/BtnClose 5\n"
                 "wait 2\n"
                 "expect-shown " +
                     days +
                     "Day_1/Check\n"
                     "expect-shown " +
                     days +
                     "Day_2/Check\n"
                     "expect-hidden " +
                     days +
                     "Day_3/Check\n"
                     "expect-text " +
                     days +
                     "Day_2/Count x3\n"
                     "tap **/Panel_DailyGift/Base/BtnClose 10\n"
                     "wait-gone **/Panel_DailyGift 10\n"
                     "quit\n",
                 {{"TZ", "UTC-8"}}),
            0)
      << output;
  EXPECT_TRUE(Logged("\"daily_bonus\":1")) << output;
  EXPECT_EQ(Held(2010110), 3) << "day 2 brings three breads";
  EXPECT_EQ(Column("utc_offset"), 8 * 3600);
  EXPECT_EQ(Column("login_days"), 2);
}

}  // namespace
