// The content loaders as timed sequences: spread over frames, raising their
// exceptions through the sequence, and the scene changes.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/system_data.h"
#include "game/content/content_fixture.h"
#include "game/content/toolkit_scenes.h"

namespace {

// An empty component, needed because a sequence is started on a component.
class Host : public lantern::Component {};

// Drives the loaders frame by frame through a host component. The host is created after the engine
// reset, as it has to live in the world that the test uses.
class ContentSequenceTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    lantern::Engine::Get().ResetForTest();
    host = lantern::World::Get().base()->CreateRoot("Host")->AddComponent<Host>();
    // The current scene name is shared by the whole process and would otherwise carry over from an
    // earlier test.
    SystemData::strNowScene.clear();
  }
  void TearDown() override {
    // Teardown runs in the reverse order of setup: the engine is reset while the sheets and depots
    // still exist, and the base class drops those afterwards.
    lantern::Engine::Get().ResetForTest();
    ContentFixture::TearDown();
  }
  // Bundle loads run on a worker thread in real time while frames run on
  // the virtual clock, so the bound is real time, not a frame count.
  bool RunUntilDone(const lantern::SequenceHandle& h) {
    // After ten seconds the loop gives up and the result is false, so a sequence that never ends
    // fails its test instead of hanging the run.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!h.done() && std::chrono::steady_clock::now() < until) lantern::Engine::Get().RunFrame();
    return h.done();
  }
  Host* host = nullptr;
};

// Sheets merge from registered depots, so the depot must be in place first. An exception from the
// first step ends the task before any sheet is touched.
lantern::Task Launch() {
  co_await Game::InitializeAsset();
  co_await Game::InitializeSheet();
}

TEST_F(ContentSequenceTest, LaunchLoadsSheetsOverSeveralFrames) {
  WriteBundle("builtin", "sheet",
              {{"sheet/LocalizationData.json", "{\"pkey\":9000081,\"en_US\":\"Connection failed\"}\n"},
               {"sheet/ActionData.json", "{\"pkey\":6000010,\"ShowType\":\"read\"}\n"}});
  lantern::LogCapture log;
  auto h = host->StartSequence(Launch(), "launch");
  // The frame number is read after the start, so the difference covers the frames spent finishing
  // the launch. A sheet without a file in the depot does not wait for a next frame in its merge
  // step.
  long start = lantern::Engine::Get().frame();
  ASSERT_TRUE(RunUntilDone(h));
  EXPECT_FALSE(h.failed()) << h.error();
  // At least one step per sheet file found (two here), besides the frames
  // the asynchronous bundle load may take.
  EXPECT_GE(lantern::Engine::Get().frame() - start, 2);
  EXPECT_EQ(Game::sheetAction.Get(6000010)->ShowType, "read");
  EXPECT_EQ(Game::sheetLocalization.Get(9000081)->en_US, "Connection failed");
  // The bundle holds no TalkWithData.json, yet its line appears: a sheet is reported after the
  // depots were tried, whether or not one had a file.
  EXPECT_TRUE(log.Contains(" { Add sheet, TalkWithData.json, } >> "));
  EXPECT_TRUE(Game::assetDepotSheet->IsValid());
}

TEST_F(ContentSequenceTest, MissingBundleAndBadLineEndTheSequenceWithTheirMessages) {
  // No bundle has been written yet, so the launch fails while opening the "sheet" depot.
  auto h = host->StartSequence(Launch(), "launch");
  ASSERT_TRUE(RunUntilDone(h));
  EXPECT_TRUE(h.failed());
  EXPECT_NE(h.error().find(" { sheet, }"), std::string::npos) << h.error();

  WriteBundle("builtin", "sheet", {{"sheet/ChapterData.json", "{\"pkey\":1100000}\n\r\n"}});
  // The reset puts a new sheet depot in place of the one whose opening failed, so the second
  // launch starts from the beginning.
  Game::Reset();
  auto h2 = host->StartSequence(Launch(), "launch");
  ASSERT_TRUE(RunUntilDone(h2));
  EXPECT_TRUE(h2.failed());
  EXPECT_NE(h2.error().find(" { ChapterData.json, }"), std::string::npos) << h2.error();
  // The row ahead of the empty line was merged before the exception and is not rolled back.
  EXPECT_EQ(Game::sheetChapter.Count(), 1);
  EXPECT_EQ(Game::sheetStage.Count(), 0) << "loading stopped at the bad sheet";
}

// Replaces scene files with generated documents and records the names asked for, so a test can
// tell which scenes a change loaded. Each generated scene has one root object, for example
// "MainRoot" for "Main".
class SceneChangeTest : public ContentSequenceTest {
 protected:
  void SetUp() override {
    ContentSequenceTest::SetUp();
    lantern::World::Get().SetSceneSource([this](const std::string& name) {
      loaded.push_back(name);
      return lantern::json::Parse(R"({"name":")" + name + R"(","objects":[{"name":")" + name + R"(Root"}]})")
          .value;
    });
  }
  // The source holds this fixture; a later test loading a scene must not reach it.
  void TearDown() override {
    lantern::World::Get().SetSceneSource(nullptr);
    ContentSequenceTest::TearDown();
  }
  // Scene names in the order they were requested; the tests clear it after their own setup loads
  // so that it shows the change alone.
  std::vector<std::string> loaded;
  // The bundle that the cache handed out while a scene was coming up, kept here so that the test
  // body can compare it afterwards.
  std::shared_ptr<lantern::Bundle> asked;
};

TEST_F(SceneChangeTest, LeavingLoadingReleasesEveryBundle) {
  WriteBundle("builtin", "ui_icon", {{"sheet/x.json", "{}"}});
  lantern::World::Get().LoadSceneNow("Loading");
  // The scene is loaded directly here, not through ChangeScene, so the current scene name has to
  // be set by hand to match.
  SystemData::strNowScene = "Loading";
  auto icons = ToolKit::LoadAssetBundle("ui_icon");
  auto kept = icons->LoadText("sheet/x.json");
  loaded.clear();

  auto h = host->StartSequence(ToolKit::ChangeScene("Loading", "Main"));
  ASSERT_TRUE(RunUntilDone(h));
  EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  EXPECT_EQ(SystemData::strNowScene, "Main");
  EXPECT_FALSE(lantern::World::Get().IsLoaded("Loading"));
  EXPECT_TRUE(lantern::World::Get().IsLoaded("Main"));
  EXPECT_FALSE(icons->IsLoaded());
  EXPECT_FALSE(kept->alive());
  // The cached name loads afresh.
  auto again = ToolKit::LoadAssetBundle("ui_icon");
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->IsLoaded());
  // The released bundle is still held through icons, so a different pointer proves that a new
  // bundle was opened.
  EXPECT_NE(again, icons);
}

// The scene coming up asks the cache again for one of the bundles held
// before: that one stays the same open bundle, with what was taken from it;
// the other is released as before.
TEST_F(SceneChangeTest, LeavingLoadingKeepsWhatTheNewSceneAskedForWhileItCameUp) {
  WriteBundle("builtin", "ui_icon", {{"sheet/x.json", "{}"}});
  WriteBundle("builtin", "role3", {{"sheet/y.json", "{}"}});
  lantern::World::Get().LoadSceneNow("Loading");
  SystemData::strNowScene = "Loading";
  auto icons = ToolKit::LoadAssetBundle("ui_icon");
  auto man = ToolKit::LoadAssetBundle("role3");
  auto taken = man->LoadText("sheet/y.json");
  loaded.clear();
  // This source replaces the one from the fixture and asks for role3 from inside the scene load.
  // The request therefore falls after the change has begun and before the bundles are released.
  lantern::World::Get().SetSceneSource([this](const std::string& name) {
    loaded.push_back(name);
    asked = ToolKit::LoadAssetBundle("role3");
    return lantern::json::Parse(R"({"name":")" + name + R"(","objects":[]})").value;
  });

  auto h = host->StartSequence(ToolKit::ChangeScene("Loading", "Story"));
  ASSERT_TRUE(RunUntilDone(h));
  EXPECT_EQ(loaded, std::vector<std::string>{"Story"});
  // Both pointers must be the same object: a second copy of the bundle would leave the text in
  // taken tied to the first one.
  EXPECT_EQ(asked.get(), man.get()) << "the cache handed out the open bundle";
  EXPECT_TRUE(man->IsLoaded());
  EXPECT_TRUE(taken->alive());
  EXPECT_EQ(ToolKit::LoadAssetBundle("role3").get(), man.get()) << "not read again";
  EXPECT_FALSE(icons->IsLoaded()) << "nothing asked for it";
}

TEST_F(SceneChangeTest, SameSceneLoadsNothingAndOnlyUnloads) {
  lantern::World::Get().LoadSceneNow("Main");
  lantern::World::Get().LoadSceneNow("Story");
  // The current scene already is the target "Main", so the change has nothing to load and just
  // removes "Story".
  SystemData::strNowScene = "Main";
  WriteBundle("builtin", "ui_icon", {{"sheet/x.json", "{}"}});
  auto icons = ToolKit::LoadAssetBundle("ui_icon");
  loaded.clear();
  auto h = host->StartSequence(ToolKit::ChangeScene("Story", "Main"));
  ASSERT_TRUE(RunUntilDone(h));
  EXPECT_TRUE(loaded.empty());
  EXPECT_FALSE(lantern::World::Get().IsLoaded("Story"));
  EXPECT_TRUE(icons->IsLoaded()) << "only a change away from Loading releases bundles";
}

TEST_F(SceneChangeTest, InstantiateLogsAndCopiesTemplates) {
  std::filesystem::create_directories(root_ / "res" / "Prefeb");
  std::ofstream(root_ / "res" / "Prefeb" / "G_Action.prefab")
      << R"({"name":"G_Action","children":[{"name":"Icon"}]})";
  lantern::LogCapture log;
  auto* parent = lantern::World::Get().base()->CreateRoot("Parent");
  // The resource name includes its folder but not the .prefab extension.
  auto* copy = Game::Instantiate(parent, "Prefeb/G_Action");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_NE(copy->Find("Icon"), nullptr);
  EXPECT_TRUE(log.Contains(" { Instantiate, resources=Prefeb/G_Action, }"));
  // A missing template gives null without an exception. The same holds for a depot that was never
  // registered, and the "Instantiate" line is logged in either case, as the last check shows.
  EXPECT_EQ(Game::Instantiate(parent, "Prefeb/None"), nullptr);
  EXPECT_EQ(Game::Instantiate(parent, "ch_01", "G_None"), nullptr);
  EXPECT_TRUE(log.Contains(" { Instantiate, ch_01=G_None, }"));
}

}  // namespace
