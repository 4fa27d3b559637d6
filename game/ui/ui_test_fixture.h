// Test fixture of the UI: the base scene's canvas, popup manager and cover,
// the built-in templates in a temporary content folder, a localization
// table, and the flow controller present without running.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_folders.h"
#include "engine/assets/read_file.h"
#include "engine/json/value.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/shell/sys_main.h"
#include "game/shell/testing/game_reset.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

// Gives each test a fresh world and its own content folder. Tests may write into dir and texts
// freely, since both are rebuilt by the next SetUp.
class UITest : public ::testing::Test {
 protected:
  // Climbs from this header's own path past game/ui and game to the folder that holds assets. The
  // source tree must therefore still be where it was at compile time.
  static std::filesystem::path Source() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    // Comes first, so nothing from the previous test can touch the new folder or scene.
    testing_support::ResetGameForTest();
    static int n = 0;
    // The process id keeps parallel runs apart and the counter keeps tests within one process
    // apart, as in lantern_ui_4711_2 for the second test of process 4711.
    dir = fs::temp_directory_path() / ("lantern_ui_" + std::to_string(getpid()) + "_" + std::to_string(++n));
    // A folder of an earlier process with the same id may be left over.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A copy, so that tests can add or overwrite templates without changing the source assets.
    fs::copy(Source() / "assets/templates", dir / "Prefeb", fs::copy_options::recursive);
    Define::Paths::assetBundle = dir.string();
    lantern::AssetFolders::SetContentRoot(dir.string());

    // The real base scene without the flow controller, which would start patching.
    lantern::json::Value scene =
        *lantern::json::Parse(lantern::ReadFileText(Source() / "assets/scenes/Base.scene")).value;
    lantern::json::Array kept;
    for (auto& o : scene["objects"].AsArray())
      if (o["name"].AsString() != "SysMain") kept.push_back(o);
    scene.Set("objects", lantern::json::Value(kept));
    // The lambda holds its own copy of the scene, because it stays installed after SetUp has
    // returned. Any name but Base is reported as absent.
    lantern::World::Get().SetSceneSource(
        [scene](const std::string& name) -> std::optional<lantern::json::Value> {
          if (name == "Base") return scene;
          return std::nullopt;
        });
    ASSERT_TRUE(lantern::World::Get().LoadSceneNow("Base"));
    lantern::Object* stub = lantern::World::Get().base()->CreateRoot("SysMainStub");
    // Deactivated before the component is added, so that the controller exists for code that asks
    // for it but does not start.
    stub->SetActive(false);
    SysMain::instance = stub->AddComponent<SysMain>();

    // Each entry lists traditional Chinese, simplified Chinese and English. With en_US selected
    // the tests see the third, so key 42 reads \"Title\".
    texts = {{9001370, {"確認", "确认", "Confirm"}},
             {9000450, {"是", "是", "Yes key"}},
             {9000460, {"否", "否", "No key"}},
             {42, {"標題", "标题", "Title"}},
             {43, {"名", "名", "Name"}},
             {44, {"碼", "码", "Code"}}};
    // Looks into texts at the time of each request, so a test can add entries after SetUp and
    // still have them found.
    Localization::SetTable([this](int k) -> std::optional<Localization::Texts> {
      auto it = texts.find(k);
      if (it == texts.end()) return std::nullopt;
      return it->second;
    });
    Localization::UseLanguage("en_US");
    SystemData::PlayerData = {};
    SystemData::ManData = {};
    // Set by the manager's Awake, so it is available only once the scene has been loaded.
    mgr = UIPopupMgr::instance;
    ASSERT_NE(mgr, nullptr);
  }

  void TearDown() override {
    testing_support::ResetGameForTest();
    std::error_code ec;
    // With the error code given, a folder that cannot be removed does not throw and does not fail
    // the test.
    std::filesystem::remove_all(dir, ec);
  }

  // Loads the Main scene with only the named panels under its canvas (so
  // their paths hold); false when it does not load.
  bool LoadMainSceneWith(const std::vector<std::string>& panels) {
    namespace json = lantern::json;
    json::Value main = *json::Parse(lantern::ReadFileText(Source() / "assets/scenes/Main.scene")).value;
    json::Value canvas;
    for (auto& o : main["objects"].AsArray())
      if (o["name"].AsString() == "MainCanvas") canvas = o;
    json::Array kept;
    // Keeps the canvas itself and filters only its direct children, which leaves the paths of the
    // chosen panels as they are in the full scene.
    for (auto& o : canvas["children"].AsArray())
      if (std::find(panels.begin(), panels.end(), o["name"].AsString()) != panels.end()) kept.push_back(o);
    canvas.Set("children", json::Value(kept));
    json::Value scene(json::Object{});
    scene.Set("objects", json::Value(json::Array{canvas}));
    // Takes the place of the source set in SetUp; from here on only Main can be loaded by name.
    lantern::World::Get().SetSceneSource([scene](const std::string& name) -> std::optional<json::Value> {
      if (name == "Main") return scene;
      return std::nullopt;
    });
    return lantern::World::Get().LoadSceneNow("Main") != nullptr;
  }

  // Turns seconds into frames at 60 a second, rounded, plus one so that an animation of exactly
  // that length has ended: 0.3 gives 19 frames, 0.1 gives 7.
  void Run(double seconds) { lantern::Engine::Get().RunFrames(int(seconds * 60 + 0.5) + 1); }
  lantern::Object* Cover() { return lantern::World::Get().FindObject("Canvas/UIPopupMgr/PanelLoading"); }
  // Looks up a path below the manager, so deeper names such as Panel_TipBox/Base/BtnClose work
  // too.
  lantern::Object* Popup(const char* name) {
    return lantern::World::Get().FindObject(std::string("Canvas/UIPopupMgr/") + name);
  }

  std::filesystem::path dir;
  std::map<int, Localization::Texts> texts;
  UIPopupMgr* mgr = nullptr;
};
