/*
 * Runs SysMain through login, tutorial choice, story and return to login, with canned server
 * replies in place of the network and empty scenes in place of real ones. The flow moves only when
 * a test runs frames: a call such as ReadyLogin starts a sequence, RunFrames carries it through
 * replies and scene changes, and the checks follow. Progress, scene name, saved mark and transport
 * are global state, so the fixture resets them before a test and the table tests do so again for
 * each row. The last test checks the name filter alone and needs no engine.
 */
#include "game/shell/sys_main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/assets/asset_folders.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/local_store.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/net/post_http.h"
#include "game/shell/testing/base_services.h"
#include "game/ui/ui_popup_mgr.h"

namespace {

using lantern::Engine;
using lantern::World;

// A game with the base services and a transport double that answers each
// gateway with a canned body.
class FlowTest : public ::testing::Test {
 protected:
  // The table tests also call this by hand for each row, after gtest has already run it once, so
  // it must give the same start when run repeatedly.
  void SetUp() override {
    Engine::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    sent.clear();
    SystemData::PlayerData = PlayerData();
    SystemData::ManData = ManData();
    SystemData::SceneName = "Login";
    SystemData::strNowScene = "Login";
    auto services = testing_support::MakeBaseServicesWithEmptyScenes();
    popups = services.popups;
    World::Get().LoadSceneNow("Login");
    replies["chkitems"] = R"({"error_code":"200","items":[{"item_id":2010001,"nums":3}]})";
    replies["getstagestatus"] = R"({"error_code":"200","stages":[]})";
    // The second slot has item id 0 but a count of 9, so a handler that failed to skip it would
    // leave a visible entry in Items.
    replies["pass_stage"] =
        R"({"error_code":"200","action_result":{"item_01":2010002,"item_01_nums":5,"item_02":0,"item_02_nums":9}})";
    replies["setmanname"] = R"({"error_code":"200"})";
    // Records the gateway at once but answers a frame later, so callers really have to wait. The
    // body is looked up at the time of the answer, and a gateway without an entry gets an empty
    // body.
    Game::PostHttpImpl = [this](PacketA p) -> lantern::Task {
      sent.push_back(p.gateway);
      co_await lantern::NextFrame();
      if (p.callback) p.callback(replies[p.gateway]);
    };
  }
  void TearDown() override {
    // The double holds a pointer to this fixture, so it must not stay installed after the test.
    Game::PostHttpImpl = nullptr;
    Engine::Get().ResetForTest();
  }
  // SysMain without its start-up patch sequence: created on a base object
  // after the scene exists, then the patch scene it asked for is dropped.
  SysMain* MakeMain() {
    auto* m = World::Get().base()->CreateRoot("SysMain")->AddComponent<SysMain>();
    // Awake has just started ToPatch, which would otherwise load Patch and call Hold(false) in the
    // middle of a test.
    m->StopAllSequences();
    World::Get().UnloadSceneNow("Patch");
    return m;
  }
  bool Loaded(const char* name) { return World::Get().IsLoaded(name); }

  UIPopupMgr* popups = nullptr;
  std::map<std::string, std::string> replies;
  std::vector<std::string> sent;
};

// One row of the decision table. The value in plays is compared only when starts is true, so the 0
// in the other rows is a filler.
struct TutorialCase {
  const char* what;
  int last_stage;
  int saved_mark;  // 0: nothing saved
  Define::StageStatu status;
  bool starts;
  int plays;       // playStage afterwards
  bool pays;       // pass_stage sent first
  int mark_after;  // stored "Tutorial" afterwards (0: unchanged/not stored)
};

TEST_F(FlowTest, CheckTutorialDecisionTable) {
  const int C = Define::Project::Chapter1Stage1;
  // Example: furthest 1000050 with mark 1000070 is out of step, so the mark becomes 1000050 - 10 =
  // 1000040 and that story is replayed without a request. With furthest 1000010 the same step
  // gives 1000000, which is raised to the first stage, 1000010; mark and furthest are then equal
  // and the stage is open, so pass_stage is sent first.
  const TutorialCase cases[] = {
      {"past chapter 1 stage 1", 1001020, 1000030, Define::StageStatu::UnLock, false, 0, false, 0},
      {"at C with mark -1", C, -1, Define::StageStatu::UnLock, false, 0, false, 0},
      {"at C with mark at C", C, C, Define::StageStatu::UnLock, true, 1000070, false, 1000070},
      {"mark above furthest", 1000050, 1000070, Define::StageStatu::UnLock, true, 1000040, false, 1000040},
      {"mark raised to first stage", 1000010, 1000030, Define::StageStatu::UnLock, true, 1000010, true,
       1000010},
      {"mark below furthest kept", 1000050, 1000030, Define::StageStatu::UnLock, true, 1000030, false, 0},
      {"mark at furthest, unlocked", 1000050, 1000050, Define::StageStatu::UnLock, true, 1000050, true, 0},
      {"fresh install", Define::Project::FirstStageID, 0, Define::StageStatu::UnLock, true, 1000010, true, 0},
      // Nothing left open inside the tutorial run (stages finished by hand):
      // nothing restarts.
      {"no stage unlocked, mark -1", Define::Project::FirstStageID, -1, Define::StageStatu::Finish, false, 0,
       false, 0},
      {"no stage unlocked, mark kept", 1000050, 1000050, Define::StageStatu::Finish, false, 0, false, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    SysMain* m = MakeMain();
    // GetTutorial loads the mark on first use, so it has to be stored before CheckTutorial runs. A
    // 0 stores nothing and lets the default, the first stage, apply.
    if (c.saved_mark != 0) LocalStore::SetInt("Tutorial", c.saved_mark);
    SystemData::PlayerData.myStory.lastStage = c.last_stage;
    // This one entry serves two checks: HasUnlockedMainStage scans the table for an open stage,
    // and the status of the furthest stage decides between PayStory and StartStory.
    SystemData::PlayerData.Stages[c.last_stage] = c.status;
    EXPECT_EQ(m->CheckTutorial(), c.starts) << c.what;
    // CheckTutorial returns its decision at once; the reply and the two scene changes through
    // Loading need these frames.
    Engine::Get().RunFrames(20);
    if (c.starts) {
      EXPECT_EQ(SystemData::PlayerData.myStory.playStage, c.plays) << c.what;
      EXPECT_EQ(SystemData::SceneName, "Story") << c.what;
      EXPECT_TRUE(Loaded("Story")) << c.what;
      EXPECT_FALSE(Loaded("Login")) << c.what;
    }
    // StartStory sends no request, so a first request of pass_stage tells the PayStory route from
    // it.
    EXPECT_EQ(!sent.empty() && sent[0] == "pass_stage", c.pays) << c.what;
    if (c.mark_after != 0) {
      EXPECT_EQ(LocalStore::GetInt("Tutorial"), c.mark_after) << c.what;
    }
    EXPECT_EQ(popups->LoadingPage, 0) << c.what;
    TearDown();
  }
}

TEST_F(FlowTest, LoginToMainLoadsItemsAndStagesAndGoesHome) {
  SysMain* m = MakeMain();
  LocalStore::SetInt("Tutorial", -1);
  SystemData::PlayerData.myStory.lastStage = 1001020;
  // The open stage lies beyond the 1001020 set above, so finding 1001030 in lastStage later proves
  // that the reply was taken over.
  replies["getstagestatus"] = R"({"error_code":"200","stages":[{"stage_id":1001030,"status":1}]})";
  PacketDefine::LoginData login;
  login.error_code = "200";
  // A DailyBonus of -1 is the value for which LoginToMain opens no daily gift panel.
  login.daily_bonus = -1;
  m->ReadyLogin(login);
  Engine::Get().RunFrames(30);
  // The order is fixed because LoginToMain waits for the items before it asks for the stages.
  // Comparing the whole list also shows that no pass_stage followed.
  EXPECT_EQ((std::vector<std::string>{"chkitems", "getstagestatus"}), sent);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2010001), 3);
  EXPECT_EQ(SystemData::PlayerData.myStory.lastStage, 1001030);
  EXPECT_EQ(SystemData::SceneName, "Main");
  EXPECT_TRUE(Loaded("Main"));
  EXPECT_FALSE(Loaded("Login"));
  EXPECT_FALSE(Loaded("Loading"));
  EXPECT_EQ(popups->LoadingPage, 0);
}

// The login of a player whose stage table reads as given, with "pass_stage"
// answering `pass`: where the flow ends and what was sent.
struct LoginFault {
  const char* what;
  const char* stages;  // "getstagestatus" reply
  const char* pass;    // "pass_stage" reply
  int saved_mark;
  std::vector<std::string> sent;
  const char* scene;
  const char* tip;  // a part of the last tip, "" for none
};

// The refused pass_stage row depends on SceneName still being "Login" when the reply arrives: that
// is how ReceiveFinishStage knows that no scene will follow and sends the player home. The two
// rows with a bad stage table leave stagesRead false, which skips the tutorial check.
TEST_F(FlowTest, LoginNeverReplaysTheTutorialOnUnknownOrFinishedProgress) {
  const LoginFault cases[] = {
      {"every stage finished: no tutorial",
       R"({"error_code":"200","stages":[{"stage_id":1000070,"status":2},{"stage_id":1001010,"status":2},)"
       R"({"stage_id":1001020,"status":2}]})",
       "",
       1000070,
       {"chkitems", "getstagestatus"},
       "Main",
       ""},
      {"unreadable stage table: home, no story",
       R"({"error_code":"200","stages":[{"stage_id":10)",
       "",
       1000070,
       {"chkitems", "getstagestatus"},
       "Main",
       "_更新關卡失敗"},
      {"stage table refused: home, no story",
       R"({"error_code":"500","error_msg":"db"})",
       "",
       1000070,
       {"chkitems", "getstagestatus"},
       "Main",
       "_更新關卡失敗 error code: 500"},
      {"pass_stage refused at login: home with the tip",
       R"({"error_code":"200","stages":[{"stage_id":1000030,"status":1}]})",
       R"({"error_code":"409","error_msg":"locked"})",
       1000030,
       {"chkitems", "getstagestatus", "pass_stage"},
       "Main",
       "_完成關卡失敗 error code: 409 error msg: locked"},
      {"tutorial stage still plays",
       R"({"error_code":"200","stages":[{"stage_id":1000030,"status":1}]})",
       nullptr,
       1000030,
       {"chkitems", "getstagestatus", "pass_stage"},
       "Story",
       ""},
  };
  for (const auto& c : cases) {
    SetUp();
    SysMain* m = MakeMain();
    LocalStore::SetInt("Tutorial", c.saved_mark);
    replies["getstagestatus"] = c.stages;
    // A null pass keeps the granting reply from SetUp.
    if (c.pass) replies["pass_stage"] = c.pass;
    PacketDefine::LoginData login;
    login.error_code = "200";
    login.daily_bonus = -1;
    m->ReadyLogin(login);
    Engine::Get().RunFrames(40);
    EXPECT_EQ(sent, c.sent) << c.what;
    EXPECT_EQ(SystemData::SceneName, c.scene) << c.what;
    // SceneName is just a string that the flow writes, so the scene that is really loaded is
    // checked as well.
    EXPECT_TRUE(Loaded(c.scene)) << c.what;
    EXPECT_FALSE(Loaded("Login")) << c.what;
    EXPECT_NE(popups->lastTip.find(c.tip), std::string::npos) << c.what << ": " << popups->lastTip;
    EXPECT_EQ(popups->LoadingPage, 0) << c.what;
    TearDown();
  }
}

TEST_F(FlowTest, StoryEndsInMainAndConnectionFailureReturnsToLogin) {
  SysMain* m = MakeMain();
  m->StartStory(1000020);
  Engine::Get().RunFrames(20);
  ASSERT_TRUE(Loaded("Story"));
  m->EndStory();
  Engine::Get().RunFrames(20);
  // StoryToMain reads the stage table again before it leaves the story, so that StoryEndShow works
  // on fresh progress.
  EXPECT_EQ(sent.back(), "getstagestatus");
  EXPECT_TRUE(Loaded("Main"));
  EXPECT_FALSE(Loaded("Story"));
  EXPECT_EQ(popups->LoadingPage, 0);

  m->FailedToConnect();
  EXPECT_NE(popups->lastTip.find("9000081"), std::string::npos);  // no text table loaded: the key shows
  ASSERT_TRUE(popups->lastTipCallback);
  // FailedToConnect only opens the tip. The way back to login hangs on its callback, which the
  // test calls in the player's place.
  popups->lastTipCallback();
  Engine::Get().RunFrames(20);
  EXPECT_EQ(SystemData::SceneName, "Login");
  EXPECT_TRUE(Loaded("Login"));
  EXPECT_FALSE(Loaded("Main"));
  // Already in Login: nothing more happens.
  m->BackToLogin();
  // Without the SceneName check in BackToLogin, MainToLogin would start here and try to swap out
  // Main, which is no longer loaded.
  Engine::Get().RunFrames(5);
  EXPECT_TRUE(Loaded("Login"));
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(FlowTest, FinishStageSkipsEmptyItemSlotsAndFailuresChangeNothing) {
  SysMain* m = MakeMain();
  m->PayStory(1000010);
  Engine::Get().RunFrames(20);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2010002), 5);
  // Looks for the key itself, since GetItemNums(0) could not tell a missing entry from one stored
  // with a count of 0.
  EXPECT_EQ(SystemData::PlayerData.Items.count(0), 0u);
  EXPECT_TRUE(Loaded("Story"));

  replies["setmanname"] = R"({"error_code":"501","error_msg":"bad"})";
  m->SendSetManName("Gil");
  // The new name is set before the reply, so it can be read here without running a frame.
  EXPECT_EQ(SystemData::ManData.Name, "Gil");
  Engine::Get().RunFrames(3);
  // A refusal puts back the default name, not whatever name was held before the request.
  EXPECT_EQ(SystemData::ManData.Name, Define::Project::OrginManName);
  EXPECT_EQ(popups->lastTip, "_更新男角名稱失敗 error code: 501error msg: bad");
  EXPECT_EQ(popups->LoadingPage, 0);
}

// The recipe a stage unlocks is announced at the end of the story whose pass
// unlocked it, once: reading the stage again or passing a stage that unlocks
// nothing (a recipe that needs no stage included) shows no tip, and the tip
// left open does not stay over the next story.
TEST_F(FlowTest, ARecipeIsAnnouncedOnceWhenItsStageIsPassedAndNotOverTheNextStory) {
  namespace fs = std::filesystem;
  // Three steps up from game/shell/sys_main_test.cpp lead to the source root, so moving this file
  // to another depth breaks the path.
  const fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path resources = fs::temp_directory_path() / ("lantern_flow_" + std::to_string(getpid()));
  fs::remove_all(resources);
  fs::create_directories(resources / "Prefeb");
  // PopTip needs the real prefab here: ShowRecipeUnlockTip remembers the tip for closing only if
  // objTip changed to a new object.
  fs::copy_file(source / "assets/templates/Panel_TipBox.prefab", resources / "Prefeb/Panel_TipBox.prefab");
  const std::string savedResources = lantern::AssetFolders::Resources();
  lantern::AssetFolders::SetResources(resources.string());
  // The recipe with Unlock_Stage 0 must never be announced, although 0 is also the value of
  // passedStage_ when no pass is pending.
  Game::sheetAlchemy.Merge(
      "{\"pkey\":2010010,\"Unlock_Stage\":0}\n"
      "{\"pkey\":2010020,\"Unlock_Stage\":1000030}\n");
  Localization::SetTable([](int k) -> std::optional<Localization::Texts> {
    if (k == 9000502) return Localization::Texts{"", "", "New recipe: {0}"};
    if (k == 2010020) return Localization::Texts{"", "", "Moon tea"};
    return std::nullopt;
  });
  Localization::UseLanguage("en_US");
  SysMain* m = MakeMain();
  // Plays one story from start to house. A failed ASSERT inside leaves only this lambda, and the
  // test body goes on.
  auto playToTheEnd = [&](int stage, bool pay) {
    popups->lastTip.clear();
    if (pay) {
      m->PayStory(stage);
    } else {
      m->StartStory(stage);
    }
    Engine::Get().RunFrames(20);
    ASSERT_TRUE(Loaded("Story")) << stage;
    // StoryEndShow announces a recipe only if preStage equals the passed stage, so this has to be
    // set before the story ends.
    SystemData::PlayerData.myStory.SetPreStage(stage);  // as the story player does at its last line
    m->EndStory();
    Engine::Get().RunFrames(20);
    ASSERT_TRUE(Loaded("Main")) << stage;
  };

  playToTheEnd(1000020, true);
  EXPECT_EQ(popups->lastTip, "") << "the stage unlocks nothing";
  playToTheEnd(1000030, true);
  EXPECT_EQ(popups->lastTip, "New recipe: Moon tea");
  // This reference follows the object itself, so it turns empty once the tip is destroyed, even if
  // objTip later names another one.
  lantern::Ref<lantern::Object> tip = popups->objTip;
  ASSERT_TRUE(tip && tip->activeInHierarchy());

  // Read again while its tip is still open: the tip closes as the story
  // starts, and the story's end announces nothing.
  playToTheEnd(1000030, false);
  EXPECT_FALSE(tip) << "the tip stayed over the next story";
  EXPECT_EQ(popups->lastTip, "");

  // A pass whose story was broken off announces nothing at another story's end.
  m->PayStory(1000040);
  // passedStage_ is now 1000040 and EndStory has not run. The next story ends with preStage
  // 1000030, so the two differ, and StoryEndShow clears the pending pass in any case.
  Engine::Get().RunFrames(20);
  playToTheEnd(1000030, false);
  EXPECT_EQ(popups->lastTip, "");

  // The recipe sheet, text table and resource folder are global and not restored by TearDown, so
  // they are put back here for later tests.
  Game::Reset();
  Localization::SetTable(nullptr);
  lantern::AssetFolders::SetResources(savedResources);
  fs::remove_all(resources);
}

TEST(CleanName, KeepsWordCharactersDotAtAndDash) {
  // The filter takes a character's length from its first byte. In "bad\xC3" the last byte
  // announces two bytes at index 3, but 3 + 2 is more than the size of 4, so the scan stops and
  // "bad" remains.
  const std::pair<const char*, const char*> cases[] = {
      {"Ann", "Ann"},
      {"A n<b>!?", "Anb"},
      {"名字_1.a@b-c", "名字_1.a@b-c"},
      {"Zoë", "Zoë"},
      {"smile\xF0\x9F\x98\x80", "smile"},  // an emoji is not a letter
      {"tab\tand\nline", "tabandline"},
      {"", ""},
      {"bad\xC3", "bad"},  // a cut-off character is dropped
  };
  for (auto [in, out] : cases) EXPECT_EQ(SysMain::CleanName(in), out) << in;
  // A very long name must come back whole: the filter sets no length limit of its own.
  std::string longname(200000, 'x');
  EXPECT_EQ(SysMain::CleanName(longname).size(), longname.size());
}

}  // namespace
