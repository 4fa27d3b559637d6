#include "game/content/sys_patch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/zip_writer.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/content/http_get.h"
#include "game/content/toolkit_assets.h"
#include "game/content/toolkit_download.h"
#include "game/shell/define.h"
#include "game/shell/local_store.h"
#include "game/shell/system_data.h"
#include "game/ui/ui_popup_mgr.h"
#include "game/shell/testing/base_services.h"

namespace fs = std::filesystem;
using lantern::Engine;
using lantern::World;

namespace {

// A GET double: each URL answers after one frame with a canned body, or
// fails when it has none.
class FakeFetch final : public Game::HttpFetch {
 public:
  FakeFetch(bool ok, std::string body) : ok_(ok), body_(std::move(body)) {}
  bool done() const override { return frames_ <= 0; }
  bool ok() const override { return ok_; }
  std::string error() const override { return ok_ ? "" : "ConnectionError"; }
  const std::string& body() const override { return body_; }
  void Abort() override { frames_ = 0; }
  void Tick() { --frames_; }

 private:
  bool ok_;
  std::string body_;
  int frames_ = 1;
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class PatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    root = fs::temp_directory_path() / ("lantern-patch-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "builtin");
    Define::Paths::Init((root / "docs").string(), (root / "builtin").string());
    fs::create_directories(Define::Paths::doc);
    Define::Project::adressAssetBundle = "http://127.0.0.1:1/";
    testing_support::MakeBaseServicesWithEmptyScenes();
    Game::HttpGetImpl = [this](const std::string& url) -> std::shared_ptr<Game::HttpFetch> {
      requested.push_back(url.substr(Define::Project::adressAssetBundle.size()));
      auto it = files.find(requested.back());
      auto f = it == files.end() ? std::make_shared<FakeFetch>(false, "")
                                 : std::make_shared<FakeFetch>(true, it->second);
      fetches.push_back(f);
      return f;
    };
    SysPatch::LaunchGame = []() -> lantern::Task {
      lantern::Log::Info("InitializeGame");
      co_return;
    };
    tick_ = Engine::Get().AddHook(lantern::Phase::Early, [this] {
      for (auto& f : fetches) f->Tick();
    });
  }
  void TearDown() override {
    Game::HttpGetImpl = nullptr;
    SysPatch::LaunchGame = Game::LaunchGame;
    Engine::Get().ResetForTest();
    fs::remove_all(root);
  }

  // Runs one patch from the Patch scene until Login is loaded; returns the
  // progress texts shown.
  std::vector<std::string> RunPatch() {
    requested.clear();
    lantern::Scene* scene = World::Get().CreateScene("Patch");
    lantern::Object* obj = scene->CreateRoot("SysPatch");
    lantern::Object* panelObj = scene->CreateRoot("PanelPatch");
    auto* text = panelObj->AddComponent<lantern::Text>();
    auto* panel = panelObj->AddComponent<PanelPatch>();
    panel->textLoad = text;
    auto* patch = obj->AddComponent<SysPatch>();
    patch->panelPatch = panel;
    std::vector<std::string> shown;
    lantern::LogCapture log;
    SystemData::strNowScene = "Patch";
    EXPECT_TRUE(Engine::Get().RunUntil(
        [] { return World::Get().IsLoaded("Login") && !World::Get().IsLoaded("Patch"); }, 600));
    for (auto& line : log.Texts())
      if (line.rfind("Update file please wait", 0) == 0) shown.push_back(line);
    World::Get().UnloadSceneNow("Login");
    return shown;
  }
  void Serve(const std::string& verdata) { files["AssetVerData.json"] = verdata; }
  fs::path Doc(const std::string& name) const { return fs::path(Define::Paths::doc) / name; }
  std::string Stored() const { return LocalStore::GetString("AssetVerData"); }

  fs::path root;
  std::map<std::string, std::string> files;
  std::vector<std::string> requested;
  std::vector<std::shared_ptr<FakeFetch>> fetches;
  lantern::Subscription tick_;
};

const char* kThree =
    R"({"verdata":[{"FileName":"sheet","Version":12},{"FileName":"scene_99","Version":3},{"FileName":"ch_00","Version":1}]})";

TEST_F(PatchTest, FreshInstallFetchesEveryBundleAndStoresTheFileAsReceived) {
  Serve(kThree);
  files["android/sheet"] = "SHEET";
  files["android/scene_99"] = "SCENE";
  files["android/ch_00"] = "CH";
  auto shown = RunPatch();
  EXPECT_EQ(shown, (std::vector<std::string>{"Update file please wait a few minutes......0/3",
                                             "Update file please wait a few minutes......1/3",
                                             "Update file please wait a few minutes......2/3"}));
  EXPECT_EQ(Read(Doc("sheet")), "SHEET");
  EXPECT_EQ(Read(Doc("ch_00")), "CH");
  EXPECT_EQ(Stored(), kThree);
  EXPECT_FALSE(fs::exists(Doc("sheet.download")));

  // Current on the next run: only the version file is asked for.
  EXPECT_TRUE(RunPatch().empty());
  EXPECT_EQ(requested, std::vector<std::string>{"AssetVerData.json"});
}

TEST_F(PatchTest, OnlyChangedVersionsAreFetchedAndProgressCountsEveryEntry) {
  LocalStore::SetString(
      "AssetVerData",
      R"({"verdata":[{"FileName":"sheet","Version":12},{"FileName":"scene_99","Version":4},{"FileName":"old","Version":1},{"FileName":"ch_00","Version":1}]})");
  fs::create_directories(Define::Paths::doc);
  std::ofstream(Doc("old")) << "OLD";
  // scene_99 went down a version (still out of date), ch_01 is new, old is gone.
  Serve(
      R"({"verdata":[{"FileName":"sheet","Version":12},{"FileName":"scene_99","Version":3},{"FileName":"ch_00","Version":1},{"FileName":"ch_01","Version":1},{"FileName":"role2","Version":1}]})");
  files["android/scene_99"] = "S3";
  files["android/ch_01"] = "C1";
  files["android/role2"] = "R2";
  auto shown = RunPatch();
  EXPECT_EQ(requested, (std::vector<std::string>{"AssetVerData.json", "android/scene_99", "android/ch_01",
                                                 "android/role2"}));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Update file please wait a few minutes......0/5");
  EXPECT_EQ(shown[1], "Update file please wait a few minutes......1/5");
  EXPECT_EQ(Read(Doc("old")), "OLD");
}

TEST_F(PatchTest, FailedDownloadLeavesNoFileAndIsFetchedAgainNextRun) {
  LocalStore::SetString("AssetVerData", R"({"verdata":[{"FileName":"sheet","Version":11}]})");
  Serve(R"({"verdata":[{"FileName":"sheet","Version":12},{"FileName":"ch_00","Version":1}]})");
  // Neither bundle can be fetched.
  RunPatch();
  EXPECT_FALSE(fs::exists(Doc("sheet")));
  EXPECT_FALSE(fs::exists(Doc("ch_00")));
  // The record keeps the version on disk for sheet and does not list ch_00.
  auto rec = ParseAssetVerData(Stored());
  ASSERT_TRUE(rec);
  EXPECT_EQ(FindVersion(*rec, "sheet"), 11);
  EXPECT_FALSE(FindVersion(*rec, "ch_00"));

  files["android/sheet"] = "S12";
  files["android/ch_00"] = "C";
  RunPatch();
  EXPECT_EQ(Read(Doc("sheet")), "S12");
  EXPECT_EQ(Read(Doc("ch_00")), "C");
  EXPECT_EQ(FindVersion(*ParseAssetVerData(Stored()), "sheet"), 12);
}

TEST_F(PatchTest, BuiltInCopyDoesNotStopTheDownload) {
  std::ofstream(root / "builtin" / "sheet") << "BUILTIN";
  Serve(R"({"verdata":[{"FileName":"sheet","Version":2}]})");
  files["android/sheet"] = "NEW";
  RunPatch();
  EXPECT_EQ(Read(Doc("sheet")), "NEW");
  EXPECT_EQ(Read(root / "builtin" / "sheet"), "BUILTIN");
}

TEST_F(PatchTest, NoVersionFileChangesNothingAndStillReachesLogin) {
  const std::string before = R"({"verdata":[{"FileName":"sheet","Version":1}]})";
  for (const char* reply : {"", "not json", "[1,2]", R"({"verdata":7})"}) {
    SCOPED_TRACE(reply);
    LocalStore::SetString("AssetVerData", before);
    files.clear();
    if (*reply) Serve(reply);
    EXPECT_TRUE(RunPatch().empty());
    EXPECT_EQ(requested, std::vector<std::string>{"AssetVerData.json"});
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(PatchTest, NamesThatAreNotPlainFileNamesNeverBecomePaths) {
  Serve(
      R"({"verdata":[{"FileName":"../x","Version":1},{"FileName":"a/b","Version":1},{"FileName":"..","Version":1},)"
      R"({"FileName":"","Version":1},{"FileName":"c\\d","Version":1},{"FileName":"/etc/x","Version":1},)"
      R"({"FileName":"ok","Version":1},{"FileName":"ok","Version":2},{"FileName":7,"Version":1}]})");
  files["android/../x"] = "EVIL";
  files["android/ok"] = "OK";
  lantern::LogCapture log;
  auto shown = RunPatch();
  EXPECT_EQ(requested, (std::vector<std::string>{"AssetVerData.json", "android/ok"}));
  EXPECT_EQ(shown, std::vector<std::string>{"Update file please wait a few minutes......0/1"});
  EXPECT_FALSE(fs::exists(fs::path(Define::Paths::doc).parent_path() / "x"));
  EXPECT_EQ(Read(Doc("ok")), "OK");
  EXPECT_GE(log.CountOf("Version file entry skipped"), 7u);
}

TEST_F(PatchTest, DownloadIntoTheCacheKeepsBundlesOnlyAndWritesNoFile) {
  lantern::ZipWriter zip;
  zip.Add("Assets/Asset/hello.txt", "hi");
  ASSERT_EQ(zip.WriteFile((root / "b.zip").string()), "");
  files["android/live"] = Read(root / "b.zip");
  files["android/junk"] = "not a zip";
  lantern::Object* o = World::Get().CreateScene("Patch")->CreateRoot("Downloader");
  auto* c = o->AddComponent<lantern::Component>();
  lantern::LogCapture log;
  auto a = c->StartSequence(ToolKit::DownloadAssetBundle("live"));
  auto b = c->StartSequence(ToolKit::DownloadAssetBundle("junk"));
  Engine::Get().RunFrames(5);
  ASSERT_TRUE(ToolKit::Bundle.count("live"));
  EXPECT_TRUE(ToolKit::Bundle["live"]->LoadText("hello.txt"));
  EXPECT_FALSE(ToolKit::Bundle.count("junk"));
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, "Downloaded bundle junk is not a bundle"));
  EXPECT_FALSE(fs::exists(Doc("live")));
  ToolKit::UnLoadAllAssetBundle();
}

TEST(VerData, VersionsOutsideTheirRangeAreSkipped) {
  auto v = ParseAssetVerData(
      R"({"verdata":[{"FileName":"a","Version":4294967299},{"FileName":"b","Version":-2147483648},)"
      R"({"FileName":"c","Version":7.9},{"FileName":"d","Version":"3"}]})");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->verdata.size(), 2u);
  EXPECT_EQ(v->verdata[0].FileName, "b");
  EXPECT_EQ(v->verdata[0].Version, INT32_MIN);
  EXPECT_EQ(v->verdata[1].Version, 7);
}

TEST(VerData, PlainBundleNames) {
  for (const char* good : {"sheet", "scene_99", "ch_00", ".hidden", "a..b"})
    EXPECT_TRUE(IsPlainBundleName(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/abs"})
    EXPECT_FALSE(IsPlainBundleName(bad)) << bad;
  EXPECT_FALSE(IsPlainBundleName(std::string_view("a\0b", 3)));
}

TEST(ToolKitUrl, BundleNameIsOneEscapedSegment) {
  Define::Project::adressAssetBundle = "http://127.0.0.1:3201/";
  EXPECT_EQ(ToolKit::GetAssetUrlByName("scene_99"), "http://127.0.0.1:3201/android/scene_99");
  EXPECT_EQ(ToolKit::GetAssetUrlByName("a?b#c d%"), "http://127.0.0.1:3201/android/a%3Fb%23c%20d%25");
}

TEST(ToolKitSave, ReplacesWholeFileAndWarnsWhenItCannotWrite) {
  fs::path dir = fs::temp_directory_path() / ("lantern-save-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  lantern::LogCapture log;
  std::string path = (dir / "sub" / "b1").string();
  EXPECT_TRUE(ToolKit::Save("first", path));
  EXPECT_TRUE(ToolKit::Save("2", path));
  EXPECT_EQ(Read(path), "2");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
  std::string shown = path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  EXPECT_TRUE(log.Contains("Saved Data to: " + shown));

  // A plain file where the folder should be.
  std::string blocked = (dir / "sub" / "b1" / "x").string();
  EXPECT_FALSE(ToolKit::Save("data", blocked));
  std::string blockedShown = blocked;
  std::replace(blockedShown.begin(), blockedShown.end(), '/', '\\');
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, "Failed To Save Data to: " + blockedShown));
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, "Error: "));
  fs::remove_all(dir);
}

TEST(PanelPatchText, FirstTextIsTypedInLaterOnesReplaceIt) {
  Engine::Get().ResetForTest();
  lantern::Scene* scene = World::Get().CreateScene("Patch");
  lantern::Object* o = scene->CreateRoot("PanelPatch");
  auto* text = o->AddComponent<lantern::Text>();
  auto* panel = o->AddComponent<PanelPatch>();
  panel->textLoad = text;
  panel->SetText("<color=#ff0000>abcdef</color>");
  EXPECT_FALSE(panel->isFirstText);
  Engine::Get().RunFrames(90);  // 1.5 s
  EXPECT_EQ(text->text.rfind("<color=#ff0000>", 0), 0u);
  EXPECT_LT(text->PlainText().size(), 6u);
  EXPECT_GT(text->PlainText().size(), 0u);
  Engine::Get().RunFrames(120);
  EXPECT_EQ(text->text, "<color=#ff0000>abcdef</color>");
  panel->SetText("next");
  EXPECT_EQ(text->text, "next");
  EXPECT_EQ(RichTextPrefix("<b>ab</b>c", 2), "<b>ab</b>");
  EXPECT_EQ(RichTextPrefix("日本語", 1), "日");
  Engine::Get().ResetForTest();
}

}  // namespace
