// The pot: the recipe list's order and the figures the panel shows, and the
// pot's states against held replies on the virtual clock (brewing, ready,
// collected once, a refused refresh after a level-up, a list that never came).
#include "game/features/sys_alchemy.h"

#include <gtest/gtest.h>

#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/features/alchemy_rules.h"
#include "game/features/features_test_fixture.h"
#include "game/features/panel_alchemy.h"
#include "game/house/g_timer.h"
#include "game/house/sprite_ctrl.h"
#include "game/ui/g_item.h"

namespace {

using AlchemyRules::ListEntry;
using AlchemyRules::Pot;

// An id's place comes from the server's list first. With rows 1, 2, 3 and the server sending 9, 2,
// the 9 is dropped for want of a row, 2 leads unlocked, and 1 and 3 follow locked.
TEST(AlchemyRulesTest, ListedRecipesLeadInTheServersOrderAndTheRestFollowLockedInSheetOrder) {
  struct Case {
    const char* what;
    std::vector<int> server;
    // Recipe id and whether it is unlocked, in the order the panel would show them.
    std::vector<std::pair<int, bool>> expected;
  } cases[] = {
      {"none listed", {}, {{1, false}, {2, false}, {3, false}}},
      {"server order wins", {3, 1}, {{3, true}, {1, true}, {2, false}}},
      {"an id without a row is skipped", {9, 2}, {{2, true}, {1, false}, {3, false}}},
      {"an id listed twice counts once", {2, 2, 1}, {{2, true}, {1, true}, {3, false}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, bool>> got;
    // ListEntry is flattened to pairs so that one EXPECT_EQ compares order and lock state
    // together.
    for (const ListEntry& e : AlchemyRules::ListOrder({1, 2, 3}, c.server)) got.emplace_back(e.id, e.enabled);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(AlchemyRulesTest, TimesLevelsAndCostsAsThePanelShowsThem) {
  // House level 13 is where brewing time is halved. The division drops the fraction, so 45 s
  // becomes 22, while level 12 still takes the full 45.
  EXPECT_EQ(AlchemyRules::BrewSeconds(45, 12), 45);
  EXPECT_EQ(AlchemyRules::BrewSeconds(45, 13), 22);

  SheetPlayerLevelData levels;
  levels.Put({.pkey = 1, .TotalExp = 100});
  levels.Put({.pkey = 2, .TotalExp = 300});
  levels.Put({.pkey = 3, .TotalExp = 300});  // no experience between 2 and 3
  // The bar measures from the previous level's total to this one's: (200 - 100) / (300 - 100) =
  // 0.5.
  auto bar = AlchemyRules::GetLevelBar(levels, 2, 200);
  ASSERT_TRUE(bar);
  EXPECT_DOUBLE_EQ(bar->progress, 0.5);
  EXPECT_EQ(bar->percent, "50%");
  EXPECT_EQ(AlchemyRules::GetLevelBar(levels, 1, 25)->percent, "25%");    // no row 0: counted from 0
  EXPECT_EQ(AlchemyRules::GetLevelBar(levels, 3, 300)->percent, "100%");  // equal totals: full, no division
  // A level without a row gives no bar at all, so callers have to test the result before reading
  // it.
  EXPECT_FALSE(AlchemyRules::GetLevelBar(levels, 4, 300));

  SheetDefine::AlchemyData row{.pkey = 2010020,
                               .Item_01 = 2011020,
                               .ItemCount_01 = 2,
                               .Item_02 = 2011030,
                               .ItemCount_02 = 1,
                               .Cost_Energy = 6,
                               .Cost_Coin = 75};
  // The player holds exactly what the row costs, which must be enough: the comparison includes
  // equality.
  PlayerData p;
  p.UpdateItemNums(2011020, 2);
  p.UpdateItemNums(2011030, 1);
  p.UpdateItemNums(Define::AssignItem::Energy, 6);
  p.UpdateItemNums(Define::AssignItem::Coin, 75);
  EXPECT_TRUE(AlchemyRules::CanStart(row, p));
  for (int id : {2011030, Define::AssignItem::Energy, Define::AssignItem::Coin}) {
    // A fresh copy for each round keeps the shortages apart. UpdateItemNums sets a count rather
    // than adding to it, so passing the count less one leaves the player a single unit short.
    PlayerData short_of = p;
    short_of.UpdateItemNums(id, short_of.GetItemNums(id) - 1);
    EXPECT_FALSE(AlchemyRules::CanStart(row, short_of)) << id;
  }

  // The detail never offers a recipe the server did not list.
  SheetAlchemyData sheet;
  sheet.Put({.pkey = 2010010});
  sheet.Put({.pkey = 2010020});
  // The wanted recipe is kept when it is listed; otherwise the first listed id that has a row
  // takes its place. That is why 2019999, listed but without a row, is passed over for 2010020,
  // and why an empty list yields nothing even for a recipe the sheet knows.
  EXPECT_EQ(AlchemyRules::DetailRecipe(2010020, {2010010, 2010020}, sheet), 2010020);
  EXPECT_EQ(AlchemyRules::DetailRecipe(2010020, {2010010}, sheet), 2010010);
  EXPECT_EQ(AlchemyRules::DetailRecipe(2010090, {2019999, 2010020}, sheet), 2010020);
  EXPECT_FALSE(AlchemyRules::DetailRecipe(2010010, {}, sheet));
}

// Pot tests on a sheet of two recipes, of which Known lists the first alone, so 2010020 stays a
// recipe the server has not unlocked. Requests stay open until a test answers them with Reply, and
// Sent counts all requests of a kind since the test began.
class PotTest : public features_test::FeaturesTest {
 protected:
  void SetUp() override {
    FeaturesTest::SetUp();
    // The sheet is a static shared by the whole program, so it is emptied here and again in
    // TearDown to keep rows from leaking between tests.
    Game::sheetAlchemy = SheetAlchemyData();
    Game::sheetAlchemy.Put({.pkey = 2010010,
                            .Item_01 = 2011010,
                            .ItemCount_01 = 1,
                            .Quantity = 1,
                            .Cost_Energy = 5,
                            .Cost_Coin = 50,
                            .Cost_Sec = 30});
    Game::sheetAlchemy.Put({.pkey = 2010020,
                            .Item_01 = 2011020,
                            .ItemCount_01 = 2,
                            .Quantity = 2,
                            .Cost_Sec = 90,
                            .Unlock_Stage = 1000030});
  }
  void TearDown() override {
    Game::sheetAlchemy = SheetAlchemyData();
    FeaturesTest::TearDown();
  }
  // The pot with its timer and its animated picture; Start runs on the first frames.
  void MakePot() {
    lantern::Object* root = scene->CreateRoot("Boiler");
    // The animator needs states with these names, because State() reads the pot's condition from
    // the one that is playing.
    auto* anim = root->AddComponent<lantern::Animator>();
    for (const char* state : {"Wait", "Using", "Finish"}) {
      lantern::AnimatorState st;
      st.name = state;
      anim->states.push_back(st);
    }
    boiler = root->AddComponent<SpriteCtrl>();
    boiler->Anima = anim;
    lantern::Object* timerObj = scene->CreateRoot("BoilerTimer");
    timerObj->AddComponent<lantern::Text>();
    // The references are filled in after the component is added but before Frames, since Start
    // runs on those first frames and needs the pot and timer in place.
    sys = root->AddComponent<SysAlchemy>();
    sys->Boiler = boiler;
    sys->UITimer = timerObj->AddComponent<G_Timer>();
    Frames();
  }
  std::string State() const { return boiler->Anima->currentState(); }
  // Lists the recipes and reports a pot with this status.
  void Known(const std::string& check) {
    // An ASSERT that fails here leaves this helper alone; the calling test carries on, and its own
    // checks then fail too.
    ASSERT_TRUE(Reply("getmakelist", R"({"error_code":"200","item_ids":[2010010]})"));
    // The start-up waits for the list and needs frames to notice it. Without them no checkmake
    // would be out yet for the next Reply to answer.
    Frames();
    ASSERT_TRUE(Reply("checkmake", check));
    Frames();
  }

  SysAlchemy* sys = nullptr;
  SpriteCtrl* boiler = nullptr;
};

TEST_F(PotTest, ABrewSeenRunningCountsDownAsksAgainAtItsEndAndIsCollectedOnce) {
  MakePot();
  EXPECT_EQ(Sent("getmakelist"), 1);
  EXPECT_EQ(Sent("checkmake"), 0);  // only once the list is known
  Known(R"({"error_code":"200","status":0,"left_time":30})");
  EXPECT_EQ(State(), "Using");
  EXPECT_TRUE(sys->UITimer->IsRunning());
  EXPECT_TRUE(sys->isFormStart);

  // A tap while it brews does nothing.
  sys->OnClickPot();
  EXPECT_EQ(Sent("finishmake"), 0);

  // One second past the 30 s brew. The pot does not declare itself ready when its own countdown
  // ends; it sends a second checkmake and lets the server decide.
  Advance(31);
  EXPECT_EQ(Sent("checkmake"), 2);
  ASSERT_TRUE(Reply("checkmake", R"({"error_code":"200","status":0,"left_time":0})"));
  EXPECT_EQ(State(), "Finish");
  EXPECT_FALSE(sys->isFormStart);  // the ready sound played once

  // A double tap (or a tap while the reply is on its way) collects once.
  sys->OnClickPot();
  sys->OnClickPot();
  EXPECT_EQ(Sent("finishmake"), 1);
  EXPECT_EQ(popups->LoadingPage, 1);
  // A stock of 4 shows how item_quantity is read: as a gain of 1 it makes 5, as a total it would
  // leave 1, and added twice it would make 6.
  SystemData::PlayerData.UpdateItemNums(2010010, 4);
  ASSERT_TRUE(
      Reply("finishmake", R"({"error_code":"200","level":1,"exp":25,"item_id":2010010,"item_quantity":1})"));
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2010010), 5);  // the gain added once
  EXPECT_EQ(SystemData::PlayerData.Exp, 25);
  EXPECT_EQ(State(), "Wait");
  Frames();
  EXPECT_EQ(popups->LoadingPage, 0);
  sys->OnClickPot();  // idle now: opens the (absent) panel, sends nothing
  EXPECT_EQ(Sent("finishmake"), 1);
}

// Status 0 covers both running and ready brews, and left_time tells them apart. Here no running
// brew was seen first, so isFormStart stays false and the timer is not started.
TEST_F(PotTest, ABrewFoundReadyAtStartShowsFinishWithoutTheReadySound) {
  MakePot();
  Known(R"({"error_code":"200","status":0,"left_time":0})");
  EXPECT_EQ(State(), "Finish");
  EXPECT_FALSE(sys->isFormStart);
  EXPECT_FALSE(sys->UITimer->IsRunning());
}

TEST_F(PotTest, ABrokenTimeFromTheServerIsCountedWithinBounds) {
  MakePot();
  Known(R"({"error_code":"200","status":0,"left_time":1e300})");
  EXPECT_EQ(State(), "Using");
  // The limit is 100 days in seconds, 8,640,000, far below the 1e300 that was sent.
  EXPECT_LE(sys->LeftTime, 100.0 * 86400);
  Frames();
  EXPECT_TRUE(sys->UITimer->IsRunning());
  // Called directly to get another checkmake out without waiting for the long countdown to end.
  sys->UpdateAlchemyStatu();
  ASSERT_TRUE(Reply("checkmake", "not json"));  // refused: the pot keeps its state
  EXPECT_EQ(State(), "Using");
  sys->UpdateAlchemyStatu();
  ASSERT_TRUE(Reply("checkmake", R"({"error_code":"200","status":0,"left_time":-40})"));
  EXPECT_EQ(State(), "Finish");  // a time gone by reads as ready
}

TEST_F(PotTest, ARefusedListAfterALevelUpLetsGoOfTheCover) {
  MakePot();
  Known(R"({"error_code":"200","status":0,"left_time":0})");
  sys->OnClickPot();
  ASSERT_EQ(popups->LoadingPage, 1);
  // A level-up in the collect reply makes the pot ask for its recipe list again, which is the
  // second getmakelist counted below.
  ASSERT_TRUE(Reply(
      "finishmake",
      R"({"error_code":"200","level":2,"is_level_up":true,"exp":120,"item_id":2010010,"item_quantity":1})"));
  EXPECT_EQ(SystemData::PlayerData.Level, 2);
  EXPECT_EQ(Sent("getmakelist"), 2);
  ASSERT_TRUE(Reply("getmakelist", R"({"error_code":"500"})"));
  Frames();
  // The collecting tap put the cover up. A refused list has to take it down just as a good one
  // would, or the player would be stuck behind it.
  EXPECT_EQ(popups->LoadingPage, 0);
  EXPECT_EQ(popups->lastTip, "_取得煉製清單失敗 Code:500");
}

TEST_F(PotTest, APotWhoseListNeverCameAsksForItAgainOnATapAndARefusedCollectKeepsTheBrew) {
  MakePot();
  ASSERT_TRUE(Reply("getmakelist", R"({"error_code":"500"})"));
  Frames();
  EXPECT_EQ(Sent("checkmake"), 0);  // the start-up waits for the list
  // Recipes is still unset, so this tap neither opens the panel nor collects; it reports the
  // failed start and asks for the list once more.
  sys->OnClickPot();
  EXPECT_EQ(popups->lastTip, "_練金系統初始化失敗 將重新嘗試");
  Frames();
  EXPECT_EQ(Sent("getmakelist"), 2);
  Known(R"({"error_code":"200","status":0,"left_time":0})");

  sys->OnClickPot();
  // A refusal has to undo everything the tap set: the cover goes, the ready brew stays in the pot,
  // and the collecting mark clears so that the next tap sends again.
  ASSERT_TRUE(Reply("finishmake", R"({"error_code":"409"})"));
  EXPECT_EQ(popups->LoadingPage, 0);
  EXPECT_EQ(State(), "Finish");
  sys->OnClickPot();  // may be tried again
  EXPECT_EQ(Sent("finishmake"), 2);
}

TEST_F(PotTest, TheStartSetsTheTotalsTheServerSentAndAFailedOneChangesNothing) {
  MakePot();
  Known(R"({"error_code":"200","status":2,"left_time":0})");
  EXPECT_EQ(State(), "Wait");
  SystemData::PlayerData.UpdateItemNums(2011010, 3);
  SystemData::PlayerData.UpdateItemNums(Define::AssignItem::Coin, 100);
  sys->SendStartAlchemy(2010010);
  // The first start has no reply yet, so this one is dropped and startmake stays at 1. The refusal
  // that follows frees the pot for another try.
  sys->SendStartAlchemy(2010010);  // a second tap while the first is on its way
  EXPECT_EQ(Sent("startmake"), 1);
  ASSERT_TRUE(Reply("startmake", R"({"error_code":"423"})"));
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2011010), 3);
  EXPECT_EQ(State(), "Wait");
  EXPECT_EQ(popups->lastTip, "_開始煉製失敗 Code:423");

  sys->SendStartAlchemy(2010010);
  // Unlike the quantity in a collect reply, these figures are balances to store as they are: the
  // material goes from 3 to 2 and the coins from 100 to 50.
  ASSERT_TRUE(Reply("startmake",
                    R"({"error_code":"200","left_time":30,"game_coin":50,"energy":95,)"
                    R"("energy_time_left":60,"action_result":[{"item_id":2011010,"total_nums":2}]})"));
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2011010), 2);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(Define::AssignItem::Coin), 50);
  EXPECT_EQ(State(), "Using");
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(PotTest, ThePanelUnlocksTheListedRecipesAndNeverOffersOneThatIsNot) {
  MakePot();
  // A panel with an entry template and one material slot.
  lantern::Object* panelObj = scene->CreateRoot("PanelAlchemy");
  // Hidden from the start, so that the activeSelf check after the tap proves the tap opened it.
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<PanelAlchemy>();
  lantern::Object* content = panelObj->CreateChild("Content");
  lantern::Object* tmpl = content->CreateChild("G_Recipe");
  auto* btn = tmpl->AddComponent<lantern::Button>();
  // Off in the template, so an entry found interactable later must have been switched on by the
  // unlocking.
  btn->interactable = false;
  auto* entry = tmpl->AddComponent<G_Recipe>();
  entry->btn = btn;
  entry->MaskObj = tmpl->CreateChild("Mask");
  panel->RecipeObj = tmpl;
  panel->BtnAccept = panelObj->CreateChild("BtnAccept")->AddComponent<lantern::Button>();
  panel->Time = panelObj->CreateChild("Time")->AddComponent<lantern::Text>();
  // The template, its mask and its button are complete before Init, which makes the entries.
  panel->Init();
  sys->UI = panel;
  Frames();
  // Two entries for the two sheet rows, before the server has listed anything: the list decides
  // what is unlocked, not which entries exist.
  ASSERT_EQ(panel->Recipes.size(), 2u);
  Known(R"({"error_code":"200","status":2,"left_time":0})");

  SystemData::PlayerData.HouseLv = 13;
  // Both values are set before the tap, because opening the panel is what picks the recipe and
  // works out its time.
  panel->NowID = 2010020;  // not listed: the first listed one is shown instead
  sys->OnClickPot();
  Frames();
  EXPECT_TRUE(panelObj->activeSelf());
  EXPECT_EQ(panel->NowID, 2010010);
  // Compares the number alone and leaves out whatever unit text follows it.
  EXPECT_EQ(panel->Time->text.substr(0, 2), "15");  // 30 s, halved at house level 13
  EXPECT_FALSE(panel->BtnAccept->interactable);     // nothing held
  G_Recipe* open = panel->Recipes[2010010];
  G_Recipe* locked = panel->Recipes[2010020];
  EXPECT_TRUE(open->Enabled());
  EXPECT_TRUE(open->btn->interactable);
  EXPECT_FALSE(open->MaskObj->activeSelf());
  EXPECT_FALSE(locked->Enabled());
  EXPECT_TRUE(locked->MaskObj->activeSelf());
  EXPECT_EQ(open->gameObject()->name(), "G_Recipe_2010010");

  // The server lists none: the start button cannot send a recipe at all.
  sys->Recipes = std::vector<int>{};
  SystemData::PlayerData.UpdateItemNums(2011010, 5);
  // An empty list counts as received, unlike an unset one, so the detail is refreshed with no
  // recipe to fall back on.
  panel->RefreshDetial(2010010);
  EXPECT_FALSE(panel->BtnAccept->interactable);
}

}  // namespace
