// The bird: the states its replies put it in on the virtual clock, the
// popup's buttons and clock, the hand-in's gains from totals, the marker's
// item listener that goes with its controller, and the camp balance.
#include "game/features/sys_quest.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/world/sprite_renderer.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/features/features_test_fixture.h"
#include "game/features/panel_camp.h"
#include "game/features/panel_request.h"
#include "game/features/quest_rules.h"
#include "game/house/sprite_ctrl.h"
#include "game/ui/ui_manager.h"

namespace {

// The index is in hundredths of a percent away from an even 50. Index 150 gives 51.5 light and
// 48.5 dark; the fill keeps the fraction (0.515) while both labels drop it, so 51 and 48 add up to
// 99. Indexes beyond 5000 either way stop at the ends, as -9000 does at 0 and 100.
TEST(QuestRulesTest, TheCampBalanceInPercentAndOnTheBar) {
  struct Case {
    int index, light, dark;
    float fill;
  } cases[] = {
      {0, 50, 50, 0.5f},   {150, 51, 48, 0.515f}, {-150, 48, 51, 0.485f},
      {5000, 100, 0, 1.f}, {-9000, 0, 100, 0.f},
  };
  for (const Case& c : cases) {
    auto b = QuestRules::GetBalance(c.index);
    EXPECT_EQ(b.light, c.light) << c.index;
    EXPECT_EQ(b.dark, c.dark) << c.index;
    EXPECT_FLOAT_EQ(b.fill, c.fill) << c.index;
  }
  EXPECT_STREQ(QuestRules::GetCampIcon(1).sprite, "info_camp_neutral_icon");
  EXPECT_EQ(QuestRules::GetCampIcon(3).colorIndex, 1);
  // A time of 0 becomes a 5 second wait.
  EXPECT_EQ(QuestRules::CheckSeconds(0), 5);
  // 93661.2 seconds round up to 93662, which is one day, 2 hours, 1 minute and 2 seconds. Rounding
  // up keeps a clock from showing zero while part of a second is left.
  auto c = QuestRules::SplitLeft(26 * 3600 + 61.2);  // days are not shown
  EXPECT_EQ(c.hours, 2);
  EXPECT_EQ(c.minutes, 1);
  EXPECT_EQ(c.seconds, 2);
}

// Builds the bird, its feather and marker and the request popup by hand, with only the parts the
// tests read. Tests set the player's items, answer requests by name and move the virtual clock
// themselves.
class BirdTest : public features_test::FeaturesTest {
 protected:
  void SetUp() override {
    FeaturesTest::SetUp();
    Game::sheetQuest = SheetQuestData();
    // The one known quest asks for two of item 2011100. Replies that name any other work_id meet a
    // quest without a row.
    Game::sheetQuest.Put({.Type = 2,
                          .pkey = 7000020,
                          .Item_01 = 2011100,
                          .ItemCount_01 = 2,
                          .RewardCount_01 = 400,
                          .RewardCount_02 = 2,
                          .Reward_03 = 2010210,
                          .RewardCount_03 = 1});
    // The three texts are equal, so the expected strings hold whichever one is picked. Keys
    // outside these three have no entry.
    Localization::SetTable([](int pkey) -> std::optional<Localization::Texts> {
      const char* en = pkey == 9000481   ? "The bird comes in {0:0} minutes."
                       : pkey == 9000484 ? "Offer ends in {0}h {1}m {2}s"
                       : pkey == 9000485 ? "Deliver within {0}h {1}m {2}s"
                                         : nullptr;
      if (!en) return std::nullopt;
      return Localization::Texts{en, en, en};
    });
  }
  void TearDown() override {
    // The sheet is static and outlives the test, so it is emptied again here.
    Game::sheetQuest = SheetQuestData();
    FeaturesTest::TearDown();
  }
  SpriteCtrl* Prop(const char* name) {
    lantern::Object* o = scene->CreateRoot(name);
    o->AddComponent<lantern::SpriteRenderer>();
    auto* s = o->AddComponent<SpriteCtrl>();
    s->Sprites = {o->GetComponent<lantern::SpriteRenderer>()};
    return s;
  }
  lantern::Object* Child(lantern::Object* parent, const char* name) {
    lantern::Object* o = parent->CreateChild(name);
    return o;
  }
  // Runs frames at the end so that the controller has started and its first chkwork is waiting for
  // an answer when this returns.
  void MakeBird() {
    lantern::Object* root = scene->CreateRoot("Quest");
    quest = root->AddComponent<SysQuest>();
    quest->Bird = Prop("Bird");
    quest->Feather = Prop("Feather");
    // The feather starts hidden and the bird shown, so a reply without a quest has to swap them to
    // pass.
    quest->Feather->gameObject()->SetActive(false);
    quest->Tip = quest->Bird->gameObject()->CreateChild("Tip");
    quest->Tip->SetActive(false);
    lantern::Object* popup = scene->CreateRoot("PanelRequest");
    // The popup starts hidden, so finding it active later proves that a tap opened it.
    popup->SetActive(false);
    ui = popup->AddComponent<PanelRequest>();
    ui->Accept = Child(popup, "Accept");
    ui->Refuse = Child(popup, "Refuse");
    ui->Pay = Child(popup, "Pay");
    ui->BtnPay = ui->Pay->AddComponent<lantern::Button>();
    ui->TextTimeLeft = Child(popup, "Time")->AddComponent<lantern::Text>();
    quest->UI = ui;
    Frames();
  }
  // Answers the waiting chkwork and lets the result settle. A failed ASSERT here leaves only this
  // helper, and the calling test runs on.
  void Check(const std::string& body) {
    ASSERT_TRUE(Reply("chkwork", body));
    Frames();
  }

  SysQuest* quest = nullptr;
  PanelRequest* ui = nullptr;
};

// Statuses 3 and 2 both stand for no quest here. The 600 seconds of the first reply serve twice:
// as the 10 minutes in the tip and as the moment of the next request.
TEST_F(BirdTest, WithoutAQuestTheFeatherTellsTheMinutesAndTheStateIsAskedForAgainWhenItsTimeIsUp) {
  MakeBird();
  EXPECT_EQ(Sent("chkwork"), 1);
  Check(R"({"error_code":"200","status":3,"left_time":600,"work_id":0})");
  EXPECT_TRUE(quest->Feather->gameObject()->activeSelf());
  quest->OnClickBirdFeather();
  EXPECT_EQ(popups->lastTip, "The bird comes in 10 minutes.");
  // The bird's tap opens nothing and leaves no tick behind.
  quest->OnClickBird();
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  EXPECT_FALSE(ui->Ticking());

  // One second short of the 600 nothing may be sent; the next second must send exactly one
  // request.
  Advance(599);
  EXPECT_EQ(Sent("chkwork"), 1);
  Advance(1);
  EXPECT_EQ(Sent("chkwork"), 2);
  // A time of 0 is taken as 5 s, not as "ask again at once".
  Check(R"({"error_code":"200","status":2,"left_time":0,"work_id":0})");
  // Ten frames without moving the clock would expose a request repeated on each frame.
  Frames(10);
  EXPECT_EQ(Sent("chkwork"), 2);
  Advance(5);
  EXPECT_EQ(Sent("chkwork"), 3);
}

// Follows one quest through status 0 (offered), 1 (accepted) and 2 (handed in), checking popup,
// marker, items and camp at each step.
TEST_F(BirdTest, AnOfferAcceptedAndHandedInShowsTheGainsFromTotalsAndMovesTheCamp) {
  MakeBird();
  Check(R"({"error_code":"200","status":0,"left_time":3600,"work_id":7000020})");
  EXPECT_TRUE(quest->Bird->gameObject()->activeSelf());
  EXPECT_FALSE(quest->Feather->gameObject()->activeSelf());
  quest->OnClickBird();
  Frames();
  ASSERT_TRUE(ui->gameObject()->activeSelf());
  EXPECT_TRUE(ui->Accept->activeSelf());
  EXPECT_FALSE(ui->Pay->activeSelf());
  EXPECT_EQ(ui->TextTimeLeft->text, "Offer ends in 1h 0m 0s");

  quest->AcceptWork();
  quest->AcceptWork();  // a double tap sends one
  EXPECT_EQ(Sent("getwork"), 1);
  // No frames run after this reply, so the popup must switch its buttons within the handler
  // itself.
  ASSERT_TRUE(Reply("getwork", R"({"error_code":"200","status":1,"left_time":14400,"work_id":7000020})"));
  EXPECT_TRUE(ui->Pay->activeSelf());
  EXPECT_FALSE(ui->Accept->activeSelf());
  // The player does not hold the two items yet, so the hand-in button is shown but disabled and
  // the marker stays off.
  EXPECT_FALSE(ui->BtnPay->interactable);
  EXPECT_FALSE(quest->Tip->activeSelf());
  // Gaining the items asked for shows the marker.
  SystemData::PlayerData.UpdateItemNums(2011100, 2);
  EXPECT_TRUE(quest->Tip->activeSelf());

  // Fixes the totals before the hand-in, so that the reply's 1500 coins can be told apart from a
  // gain of 1500.
  SystemData::PlayerData.UpdateItemNums(Define::AssignItem::Coin, 1000);
  SystemData::PlayerData.UpdateItemNums(2010210, 0);
  quest->FinishWork();
  // The amounts are new totals and replace the old ones: coins go from 1000 to 1500, not to 2500.
  // The two items asked for are not in the reply; the client takes them off itself, 2 - 2 = 0.
  ASSERT_TRUE(Reply("finishwork", R"({"error_code":"200","status":2,"left_time":600,"work_id":0,)"
                                  R"("game_coin":1500,"item_2013010":2,"prize03":2010210,"prize03_num":1,)"
                                  R"("campindex":100})"));
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2011100), 0);  // taken once
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(Define::AssignItem::Coin), 1500);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2010210), 1);
  EXPECT_EQ(SystemData::PlayerData.CampIndex, 100);
  EXPECT_FALSE(quest->FollowsItems());
  EXPECT_FALSE(quest->Tip->activeSelf());
  EXPECT_TRUE(quest->Feather->gameObject()->activeSelf());
  // Checks the gains alone, against a player holding 1000 coins: 1500 - 1000 = 500. The zero item
  // total and the prize id 0 must add no entries.
  auto gains = QuestRules::RewardGains(
      PacketDefine::Decode<PacketDefine::WorkReward>(R"({"game_coin":1500,"item_2013010":0,"prize03":0})"),
      [] {
        PlayerData p;
        p.UpdateItemNums(Define::AssignItem::Coin, 1000);
        return p;
      }());
  // Must be fatal, since the next line reads the first element.
  ASSERT_EQ(gains.size(), 1u);
  EXPECT_EQ(gains[0].gain, 500);
}

TEST_F(BirdTest, TheMarkersItemListenerGoesWithItsControllerWhenTheSceneIsLeft) {
  // The event is static and may already have listeners, so the test compares with this count
  // instead of with zero.
  const size_t before = UIManager::EventUpdateItem.Count();
  MakeBird();
  Check(R"({"error_code":"200","status":1,"left_time":14400,"work_id":7000020})");
  // An accepted quest found at start follows the items too.
  EXPECT_TRUE(quest->FollowsItems());
  // Exactly one more; a listener added twice would show here.
  EXPECT_EQ(UIManager::EventUpdateItem.Count(), before + 1);

  // The main scene goes (a story starts) with the quest still accepted.
  lantern::World::Get().UnloadSceneNow("Main");
  Frames();
  EXPECT_EQ(UIManager::EventUpdateItem.Count(), before);
  SystemData::PlayerData.UpdateItemNums(2011100, 3);  // no call into the destroyed controller
}

// The offer lasts 3 seconds, long enough to refuse it and get an error before the time runs out.
TEST_F(BirdTest, ThePopupClosesWhenItsTimeIsUpAndAFailedDecisionKeepsTheState) {
  MakeBird();
  Check(R"({"error_code":"200","status":0,"left_time":3,"work_id":7000020})");
  quest->OnClickBird();
  Frames();
  ASSERT_TRUE(ui->Shown());
  quest->RefuseWork();
  // An error reply must change nothing: the status stays 0 and the popup stays open, so the player
  // can decide again.
  ASSERT_TRUE(Reply("denywork", R"({"error_code":"409"})"));
  EXPECT_EQ(popups->lastTip, "_Fail to Refuse work\nCode:409");
  EXPECT_EQ(quest->GetNowQuestStatu(), 0);
  EXPECT_TRUE(ui->Shown());
  // The first step leaves 1 of the 3 seconds, the second passes the end.
  Advance(2);
  Advance(2);
  Frames(120);  // the next tick (each second of frames) closes it
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  EXPECT_FALSE(ui->Ticking());
}

}  // namespace

namespace {

// The bird follows the status alone and appears, but the popup needs the quest's row and must stay
// closed without leaving its clock running.
TEST_F(BirdTest, AQuestWithoutASheetRowOpensNoPopup) {
  MakeBird();
  Check(R"({"error_code":"200","status":0,"left_time":600,"work_id":7999990})");
  EXPECT_TRUE(quest->Bird->gameObject()->activeSelf());
  quest->OnClickBird();
  Frames();
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  EXPECT_FALSE(ui->Ticking());
  quest->RefreshTip();  // no row: no marker, no crash
  EXPECT_FALSE(quest->Tip->activeSelf());
}

TEST_F(BirdTest, TheCampPopupShowsTheBalanceAndClosesWhenTheHouseIsLeft) {
  // The popup watches this name and closes once it changes, so it has to be set before the popup
  // runs.
  SystemData::SceneName = "Main";
  SystemData::PlayerData.SetCampIndex(150);
  // Placed in the world's base scene and not in the fixture's, so the popup has to remove itself.
  lantern::Object* o = lantern::World::Get().base()->CreateRoot("Panel_Camp");
  auto* camp = o->AddComponent<PanelCamp>();
  camp->TextLight = o->CreateChild("Light")->AddComponent<lantern::Text>();
  camp->TextDark = o->CreateChild("Dark")->AddComponent<lantern::Text>();
  camp->Refresh();
  // An index of 150 is 51.5 to 48.5, with the fractions dropped.
  EXPECT_EQ(camp->TextLight->text, "51%");
  EXPECT_EQ(camp->TextDark->text, "48%");
  // The reference reads as null once the object is destroyed, while the plain pointers would
  // dangle.
  lantern::Ref<lantern::Object> ref(o);
  Frames();
  // Still there while the scene name is unchanged, so the later removal comes from the change.
  EXPECT_TRUE(ref.get());
  SystemData::SceneName = "Story";
  Frames(60);  // it scales out, then goes
  EXPECT_FALSE(ref.get());
}

}  // namespace
