// SysAction and SysHouse against scripted replies on the virtual clock: the
// action's stages through start, refusal, countdown and collection; what a
// double tap sends; the book in each stage; the man's presentation by his
// state; harvests ripening and being collected once.
#include "game/house/sys_action.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/sys_ticker.h"
#include "game/content/game.h"
#include "game/house/ctrl_house_obj.h"
#include "game/house/g_timer.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_house.h"
#include "game/net/post_http.h"
#include "game/shell/sys_main.h"
#include "game/shell/testing/base_services.h"

namespace {

using lantern::Clock;
using lantern::Engine;
using lantern::World;
using namespace std::chrono_literals;

// Builds the house from code over an empty scene and answers requests from the replies map, keyed
// by gateway, while sent records each gateway in order. A test scripts its replies, calls
// MakeHouse, then runs frames and advances the virtual clock by hand, so nothing depends on real
// time or a server.
class HouseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    Clock::Get().SetVirtual(true);
    SystemData::PlayerData = PlayerData();
    SystemData::ManData = ManData();
    Game::sheetAction = SheetActionData();
    Game::sheetAction.Put(
        {.pkey = 6000010, .Type = 1, .ShowType = "read", .Exectimes = 3, .CostSec = 60, .PayCoin = 50});
    Game::sheetAction.Put(
        {.pkey = 6001010, .Type = 3, .ShowType = "walk", .Exectimes = 2, .CostSec = 300, .PayCoin = 120});
    auto services = testing_support::MakeBaseServicesWithEmptyScenes();
    popups = services.popups;
    // Each request is recorded first and answered one frame later, which leaves a gap in which a
    // double tap can be tried. A gateway with no scripted reply gets error code 501, so the caller
    // takes its failure path instead of waiting forever.
    Game::PostHttpImpl = [this](PacketA p) -> lantern::Task {
      sent.push_back(p.gateway);
      co_await lantern::NextFrame();
      auto it = replies.find(p.gateway);
      if (p.callback) p.callback(it == replies.end() ? R"({"error_code":"501"})" : it->second);
    };
    auto* m = World::Get().base()->CreateRoot("SysMain")->AddComponent<SysMain>();
    // Sequences SysMain has begun by now are stopped here, so they do not go on during the tests.
    m->StopAllSequences();
    World::Get().UnloadSceneNow("Patch");
    scene = World::Get().CreateScene("Main");
    tomb = scene->CreateRoot("Tomb");
    bedHead = scene->CreateRoot("BedHead");
    // Both start hidden, so finding one shown later proves that the house code showed it.
    tomb->SetActive(false);
    bedHead->SetActive(false);
    timerObj = scene->CreateRoot("Timer");
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be gone before the fixture is.
    Game::PostHttpImpl = nullptr;
    Game::sheetAction = SheetActionData();
    SystemData::PlayerData = PlayerData();
    SystemData::ManData = ManData();
    Engine::Get().ResetForTest();
  }
  // The house controllers; the man, when `withMan`, stands in the house
  // without a template.
  void MakeHouse(bool withMan = true) {
    auto* root = scene->CreateRoot("SysHouse");
    house = root->AddComponent<SysHouse>();
    // The references are set before any frame runs, because SysHouse::Start calls CheckMan, which
    // already shows the tomb or the bed head through them.
    house->objTomb = tomb;
    house->objBedHead = bedHead;
    action = root->AddComponent<SysAction>();
    action->UITimer = timerObj->AddComponent<G_Timer>();
    action->NpcWaitTime = 1e6;
    if (withMan) {
      // With spineMan already filled, CreateSpineMan reuses this man and never asks for a
      // template, which these tests do not provide.
      man = root->CreateChild("SpineMan")->AddComponent<CtrlMan>();
      house->spineMan = man;
    }
    // Three frames let the Start methods run and the requests they send come back before the test
    // goes on.
    Engine::Get().RunFrames(3);
  }
  int Sent(const std::string& gateway) const { return int(std::count(sent.begin(), sent.end(), gateway)); }

  lantern::Scene* scene = nullptr;
  lantern::Object *tomb = nullptr, *bedHead = nullptr, *timerObj = nullptr;
  SysHouse* house = nullptr;
  SysAction* action = nullptr;
  CtrlMan* man = nullptr;
  UIPopupMgr* popups = nullptr;
  std::map<std::string, std::string> replies;
  std::vector<std::string> sent;
};

TEST_F(HouseFixture, ADoubleTapStartsOneActionAndItIsCollectedAfterItsTime) {
  SystemData::PlayerData.UpdateItemNums(Define::AssignItem::Coin, 1000);
  // The reply carries the new coin total, not the price: the player has 1000 before the start and
  // must hold 950 after it.
  replies["gotraining"] = R"({"error_code":"200","left_time":60,"game_coin":950})";
  MakeHouse();
  action->StartAction(6000010);
  action->StartAction(6000010);  // the second tap of a double tap
  EXPECT_EQ(ActionFlow::GetStage(action->FlowState(), Clock::Get().Now()), ActionFlow::Stage::Requested);
  // While the start is on its way the book neither collects nor offers anything.
  action->OnClickBook();
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Sent("gotraining"), 1);
  EXPECT_EQ(Sent("finishtraining"), 0);
  EXPECT_EQ(SystemData::PlayerData.ActionID, 6000010);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(Define::AssignItem::Coin), 950);
  EXPECT_TRUE(action->UITimer->IsRunning());

  replies["finishtraining"] =
      R"({"error_code":"200","chg_int_pt":4,"action_result":{"int_pt":14,"hungry_pt":90,"tired_pt":80}})";
  // The reply gave the action 60 seconds, so 61 takes the clock past its end.
  Clock::Get().Advance(61);
  Engine::Get().RunFrames(2);
  EXPECT_EQ(ActionFlow::GetStage(action->FlowState(), Clock::Get().Now()), ActionFlow::Stage::Done);
  // The two taps fall in the same frame, before the reply can arrive, so the second one meets a
  // collection still pending and must send nothing.
  action->OnClickBook();
  action->OnClickBook();
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Sent("finishtraining"), 1);
  EXPECT_EQ(SystemData::PlayerData.ActionID, -1);
  // The status takes the total from action_result, 14, and not the change of 4 that comes beside
  // it.
  EXPECT_EQ(SystemData::ManData.Status[0], 14);
}

TEST_F(HouseFixture, ARefusedStartPutsBackWhatWasThereAndTellsWhy) {
  replies["gotraining"] = R"({"error_code":"420"})";
  MakeHouse();
  // Set after MakeHouse, so this is the value the refused start has to put back.
  SystemData::PlayerData.ActionID = -1;
  action->StartAction(6001010);
  Engine::Get().RunFrames(3);
  EXPECT_EQ(SystemData::PlayerData.ActionID, -1);
  EXPECT_EQ(ActionFlow::GetStage(action->FlowState(), Clock::Get().Now()), ActionFlow::Stage::None);
  EXPECT_EQ(popups->lastTip, "_Fail to start train\nCode:420");
  EXPECT_FALSE(action->UITimer->IsRunning());
}

TEST_F(HouseFixture, TheManIsShownByHisState) {
  struct Case {
    Define::ManState state;
    bool sleep;
    int houseLv;
    bool tomb, bedHead;
  } cases[] = {
      {Define::ManState::Dead, false, 9, true, false},
      {Define::ManState::Away, false, 9, false, false},
      {Define::ManState::Normal, true, 7, false, true},
  };
  // Each state is set before the house is built, since the choice is made once in SysHouse::Start.
  // Dead shows the tomb, Away shows neither object, and a sleeper at house level 7 is only a bed
  // head.
  for (const auto& c : cases) {
    SystemData::ManData.State = c.state;
    SystemData::ManData.isSleep = c.sleep;
    SystemData::PlayerData.HouseLv = c.houseLv;
    tomb->SetActive(false);
    bedHead->SetActive(false);
    // No man is supplied, so the null check on spineMan shows that CheckMan did not create one
    // either.
    MakeHouse(false);
    EXPECT_EQ(tomb->activeSelf(), c.tomb) << int(c.state);
    EXPECT_EQ(bedHead->activeSelf(), c.bedHead) << int(c.state);
    EXPECT_EQ(house->spineMan.get(), nullptr);
    // The house goes at once rather than at a later frame, so two houses never share the hooks,
    // the tomb and the bed head when the next case is built.
    lantern::DestroyImmediate(house->gameObject());
  }
}

TEST_F(HouseFixture, AStateReplyReplacesTheManWithTheTombAndAFailedCheckIsTriedAgain) {
  // Status 9 is Dead, as the State check below confirms. House level 8 is high enough for the bed
  // to be hidden along with the man.
  replies["checkmanstatus"] = R"({"error_code":"200","man_status":9,"next_refresh_man_status_time":-1})";
  SystemData::PlayerData.HouseLv = 8;
  auto* bed = scene->CreateRoot("Bed");
  MakeHouse();
  house->objBed = bed;
  // Building the house may already have scheduled a state check. Clearing it makes the count of 0
  // below speak for this reply alone.
  SysTicker::dirTickers.erase(Define::TickerType::ManState);
  action->CheckManState(Clock::Get().Now());
  Engine::Get().RunFrames(3);
  EXPECT_TRUE(tomb->activeSelf());
  EXPECT_FALSE(bed->activeSelf());
  EXPECT_EQ(house->spineMan.get(), nullptr);
  EXPECT_EQ(SystemData::ManData.State, Define::ManState::Dead);
  // -1: no further checks are scheduled.
  EXPECT_EQ(SysTicker::dirTickers.count(Define::TickerType::ManState), 0u);

  replies["checkmanstatus"] = R"({"error_code":"500"})";
  action->CheckManState(Clock::Get().Now());
  Engine::Get().RunFrames(3);
  ASSERT_EQ(SysTicker::dirTickers.count(Define::TickerType::ManState), 1u);
  // The retry is due 60 seconds after the failed reply. The comparison asks for 59 because the
  // frames since then may have moved the clock a little.
  EXPECT_GE(SysTicker::dirTickers[Define::TickerType::ManState]->dateTime, Clock::Get().Now() + 59s);
}

TEST_F(HouseFixture, AHarvestRipensAndIsCollectedOnce) {
  SystemData::PlayerData.HouseLv = 9;
  MakeHouse(false);
  auto* pot = scene->CreateRoot("GreenPot");
  // A harvest counts as locked without this component, and Refresh would then change nothing.
  // Level 9 matches the house level set above, so the pot is open.
  pot->AddComponent<CtrlHouseObj>()->UnLockLv = 9;
  auto* glow = pot->CreateChild("Glow");
  auto* harvest = pot->AddComponent<CtrlHarvest>();
  harvest->myType = Define::TickerType::GreenPot;
  harvest->myVfx = {glow};
  SystemData::PlayerData.HarvestTimes[Define::TickerType::GreenPot] = Clock::Get().Now() + 10s;
  Engine::Get().RunFrames(2);
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_FALSE(harvest->canClick);
  // Not ripe yet, so this tap must send nothing. The single gethouseitem counted further down
  // would be two if it did.
  harvest->OnPointerClick();
  Clock::Get().Advance(10);
  // Time passing alone does not light the glow. The harvest compares its stored time with the
  // clock only when it is refreshed.
  house->RefeshHarvest(nullptr);
  EXPECT_TRUE(glow->activeSelf());

  // The count becomes item_total_num, 5, while item_num, 2, is only what was gained. The 7200
  // seconds left make the pot unripe again, so the third tap below sends nothing.
  replies["gethouseitem"] =
      R"({"error_code":"200","item_id":2011010,"item_num":2,"item_total_num":5,"greenpot_time_left":7200,)"
      R"("purplepot_time_left":-1,"treeladder_time_left":-1})";
  harvest->OnPointerClick();
  harvest->OnPointerClick();
  Engine::Get().RunFrames(3);
  EXPECT_EQ(Sent("gethouseitem"), 1);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2011010), 5);
  EXPECT_FALSE(glow->activeSelf());
  harvest->OnPointerClick();
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Sent("gethouseitem"), 1);

  // A refusal is not read as times (missing ones would be ripe): the times are asked for.
  SystemData::PlayerData.HarvestTimes[Define::TickerType::GreenPot] = Clock::Get().Now();
  house->RefeshHarvest(nullptr);
  replies["gethouseitem"] = R"({"error_code":"500","error_msg":"busy"})";
  replies["gethouseitemlefttime"] =
      R"({"error_code":"200","greenpot_time_left":0,"purplepot_time_left":-1,"treeladder_time_left":-1})";
  harvest->OnPointerClick();
  // Two requests follow one another here, the refused collection and then the question for the
  // times, and each needs a frame for its reply.
  Engine::Get().RunFrames(5);
  EXPECT_EQ(Sent("gethouseitemlefttime"), 1);
  EXPECT_EQ(popups->lastTip, "_Fail to get house item error code: 500error msg: busy");
  // The times asked for make it ripe and tappable again.
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_TRUE(harvest->canClick);
}

TEST_F(HouseFixture, TheTableAndThePotFollowTheManAndOnlyTheirUserReleasesThem) {
  MakeHouse(false);
  auto* tableObj = scene->CreateRoot("Table");
  auto* table = tableObj->AddComponent<lantern::Animator>();
  table->states = {{.name = "Wait"}, {.name = "Eat", .loop = true}, {.name = "Read", .loop = true}};
  table->defaultState = "Wait";
  auto* pot = scene->CreateRoot("CookPot");
  house->animaTable = table;
  house->objCookPot = pot;
  Engine::Get().RunFrames(2);
  using A = Define::ActionType;
  // The steps run in order on one house, so each row starts from what the row before left behind.
  // That is how a release by someone not at the table can be told from a real one.
  const struct {
    A type;
    bool use;
    const char* table;
    bool potShown;
  } steps[] = {
      {A::Eat, true, "Eat", true},
      {A::Eat, false, "Wait", true},
      {A::Eat, false, "Wait", true},  // a second release changes nothing
      {A::Read, true, "Read", true},
      {A::Eat, false, "Read", true},  // not the one reading: he keeps the table
      {A::Sword, false, "Read", true},
      {A::Cook, true, "Read", false},
      {A::Cook, false, "Read", true},
      {A::Read, false, "Wait", true},
  };
  for (const auto& s : steps) {
    house->UsingHouseObj(s.type, s.use);
    EXPECT_EQ(table->currentState(), s.table) << int(s.type) << " " << s.use;
    EXPECT_EQ(pot->activeSelf(), s.potShown) << int(s.type) << " " << s.use;
  }
  // A table not in the house yet (below its level) is left alone.
  tableObj->SetActive(false);
  // The table keeps its Wait state because UsingHouseObj does not play an animation on an inactive
  // object.
  house->UsingHouseObj(A::Eat, true);
  EXPECT_EQ(table->currentState(), "Wait");
}

}  // namespace
