/*
 * Runs the patcher end to end against an in-memory HTTP double and a temporary folder tree, then
 * tests version parsing, bundle names, URLs, file saving and the panel's typed text on their own.
 * A PatchTest case fills the stored record and the served files, calls RunPatch, then checks the
 * requests made, the bundle folder and the record left behind. The engine, the settings store, the
 * paths and the HTTP hook are shared by the whole process, so SetUp sets them again before each
 * case.
 */
#include "game/content/sys_patch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/bundle.h"
#include "engine/assets/zip_writer.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/define.h"
#include "game/base/local_store.h"
#include "game/base/system_data.h"
#include "game/content/http_get.h"
#include "game/content/toolkit_assets.h"
#include "game/content/toolkit_download.h"
#include "game/shell/testing/base_services.h"
#include "game/ui/ui_popup_mgr.h"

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
  // Makes done() true at once and leaves ok() as it was.
  void Abort() override { frames_ = 0; }
  // The fixture ticks each fetch it ever handed out, so the count runs below zero after the end;
  // done() tests for <= 0 for that reason.
  void Tick() { --frames_; }

 private:
  bool ok_;
  std::string body_;
  // One frame still to go, so a fetch is pending when handed out and the awaiting coroutine has to
  // wait for a Tick.
  int frames_ = 1;
};

// A missing file reads as "", so comparing with non-empty text also proves that the file exists.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The bytes of a small bundle holding `text` as "Assets/Asset/marker.txt".
std::string BundleOf(const std::string& text) {
  // The counter separates calls within one process, and the process id separates test processes
  // running side by side.
  static int n = 0;
  fs::path tmp = fs::temp_directory_path() /
                 ("lantern-patch-zip-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  lantern::ZipWriter zip;
  zip.Add("Assets/Asset/marker.txt", text);
  // WriteFile returns an error text, empty on success. This must be EXPECT, because ASSERT needs a
  // function that returns void.
  EXPECT_EQ(zip.WriteFile(tmp.string()), "");
  std::string bytes = Read(tmp);
  fs::remove(tmp);
  return bytes;
}

// The marker of the bundle file at `p`, or "" when it is none.
std::string MarkerOf(const fs::path& p) {
  auto opened = lantern::Bundle::Open(p.string());
  if (!opened.ok()) return "";
  // Asked for by the name below "Assets/Asset/", though BundleOf stores the entry with that
  // prefix.
  auto text = opened.bundle->LoadText("marker.txt");
  return text ? std::string(text->text()) : "";
}

// Gives each case an empty folder tree and a fake server. What a case leaves in `files`, on disk
// and in the store carries over between its RunPatch calls, so a second call acts as the next
// start of the same install.
class PatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    root = fs::temp_directory_path() / ("lantern-patch-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "builtin");
    Define::Paths::Init((root / "docs").string(), (root / "builtin").string());
    // With the bundle folder present, AdoptOldLayout returns at once; the old-layout test removes
    // it again to get past that check.
    fs::create_directories(Define::Paths::bundles);
    Define::Project::adressAssetBundle = "http://127.0.0.1:1/";
    testing_support::MakeBaseServicesWithEmptyScenes();
    Game::HttpGetImpl = [this](const std::string& url,
                               const Game::GetOptions& options) -> std::shared_ptr<Game::HttpFetch> {
      // Cuts off the base address, leaving "AssetVerData.json" or "android/sheet", which is also
      // the key used in `files`.
      requested.push_back(url.substr(Define::Project::adressAssetBundle.size()));
      limits.push_back(options.max_bytes);
      auto it = files.find(requested.back());
      // A body over the caller's limit fails just like a URL with no body.
      bool ok = it != files.end() && it->second.size() <= options.max_bytes;
      // With to_file set, the body is on disk before the fetch reports done, and body() stays
      // empty.
      if (ok && !options.to_file.empty()) std::ofstream(options.to_file, std::ios::binary) << it->second;
      auto f = ok ? std::make_shared<FakeFetch>(true, options.to_file.empty() ? it->second : "")
                  : std::make_shared<FakeFetch>(false, "");
      fetches.push_back(f);
      return f;
    };
    // Stands in for the real launch and ends without waiting, so ReadyForGame goes straight on to
    // the SystemData check.
    SysPatch::LaunchGame = []() -> lantern::Task {
      lantern::Log::Info("InitializeGame");
      co_return;
    };
    // Moves every fetch on by one frame; without this hook no fetch would finish and RunPatch
    // would never see Login.
    tick_ = Engine::Get().AddHook(lantern::Phase::Early, [this] {
      for (auto& f : fetches) f->Tick();
    });
  }
  void TearDown() override {
    // The lambda captures this fixture, so it must not outlive it.
    Game::HttpGetImpl = nullptr;
    SysPatch::LaunchGame = Game::LaunchGame;
    Engine::Get().ResetForTest();
    fs::remove_all(root);
  }

  // Runs one patch from the Patch scene until Login is loaded; returns the
  // progress texts shown.
  std::vector<std::string> RunPatch() {
    // Only `requested` starts over here. `limits` keeps growing, so a test that compares it does
    // so after its first run.
    requested.clear();
    lantern::Scene* scene = World::Get().CreateScene("Patch");
    lantern::Object* obj = scene->CreateRoot("SysPatch");
    lantern::Object* panelObj = scene->CreateRoot("PanelPatch");
    auto* text = panelObj->AddComponent<lantern::Text>();
    auto* panel = panelObj->AddComponent<PanelPatch>();
    panel->textLoad = text;
    auto* patch = obj->AddComponent<SysPatch>();
    // Must be set before frames run: Start begins Patching, which skips the panel text while this
    // link is empty.
    patch->panelPatch = panel;
    std::vector<std::string> shown;
    lantern::LogCapture log;
    SystemData::strNowScene = "Patch";
    // Waits for both halves of the scene change, since Login may be loaded while Patch is still
    // there.
    EXPECT_TRUE(Engine::Get().RunUntil(
        [] { return World::Get().IsLoaded("Login") && !World::Get().IsLoaded("Patch"); }, 600));
    // Patching logs the same string it gives the panel, so the log holds each progress text, even
    // those the panel soon replaced. Only lines that begin with the text count.
    for (auto& line : log.Texts())
      if (line.rfind("Update file please wait", 0) == 0) shown.push_back(line);
    // A Login left loaded would already meet half of the next call's wait.
    World::Get().UnloadSceneNow("Login");
    return shown;
  }
  // The version file sits directly under the base address, without the "android/" part that
  // bundles have.
  void Serve(const std::string& verdata) { files["AssetVerData.json"] = verdata; }
  fs::path Doc(const std::string& name) const { return fs::path(Define::Paths::doc) / name; }
  fs::path Cached(const std::string& name) const { return fs::path(Define::Paths::bundles) / name; }
  std::string Stored() const { return LocalStore::GetString("AssetVerData"); }

  fs::path root;
  // Path after the base address to body; a path not listed here fails to download.
  std::map<std::string, std::string> files;
  std::vector<std::string> requested;
  std::vector<uint64_t> limits;  // max_bytes of each request
  std::vector<std::shared_ptr<FakeFetch>> fetches;
  lantern::Subscription tick_;
};

// Tests compare the stored record with this text byte for byte, so its spacing and order matter.
const char* kThree =
    R"({"verdata":[{"FileName":"sheet","Version":12},{"FileName":"scene_99","Version":3},{"FileName":"ch_00","Version":1}]})";

// With no stored record, all three entries are out of date. None fails, so the fetched text itself
// is stored rather than one written out from the parsed list.
TEST_F(PatchTest, FreshInstallFetchesEveryBundleAndStoresTheFileAsReceived) {
  Serve(kThree);
  files["android/sheet"] = BundleOf("SHEET");
  files["android/scene_99"] = BundleOf("SCENE");
  files["android/ch_00"] = BundleOf("CH");
  auto shown = RunPatch();
  // The text is shown before each fetch with the number already handled, so it starts at 0/3 and
  // 3/3 is never shown.
  EXPECT_EQ(shown, (std::vector<std::string>{"Update file please wait a few minutes......0/3",
                                             "Update file please wait a few minutes......1/3",
                                             "Update file please wait a few minutes......2/3"}));
  EXPECT_EQ(MarkerOf(Cached("sheet")), "SHEET");
  EXPECT_EQ(MarkerOf(Cached("ch_00")), "CH");
  EXPECT_EQ(Stored(), kThree);
  // No partial download is left beside the finished bundle.
  EXPECT_FALSE(fs::exists(Cached("sheet.download")));
  EXPECT_FALSE(fs::exists(Doc("sheet"))) << "downloads go to the bundle folder only";
  // The version file goes first under its own limit, then one bundle limit for each of the three
  // bundles.
  EXPECT_EQ(limits,
            (std::vector<uint64_t>{Define::Project::maxVersionFileBytes, Define::Project::maxBundleBytes,
                                   Define::Project::maxBundleBytes, Define::Project::maxBundleBytes}));

  // Current on the next run: only the version file is asked for.
  EXPECT_TRUE(RunPatch().empty());
  EXPECT_EQ(requested, std::vector<std::string>{"AssetVerData.json"});
}

// The total is the length of the server's list, not the number of fetches: five entries are listed
// and three are out of date, so the texts run 0/5, 1/5, 2/5.
TEST_F(PatchTest, OnlyChangedVersionsAreFetchedAndProgressCountsEveryEntry) {
  LocalStore::SetString(
      "AssetVerData",
      R"({"verdata":[{"FileName":"sheet","Version":12},{"FileName":"scene_99","Version":4},{"FileName":"old","Version":1},{"FileName":"ch_00","Version":1}]})");
  std::ofstream(Cached("old")) << "OLD";
  // scene_99 went down a version (still out of date), ch_01 is new, old is gone.
  Serve(
      R"({"verdata":[{"FileName":"sheet","Version":12},{"FileName":"scene_99","Version":3},{"FileName":"ch_00","Version":1},{"FileName":"ch_01","Version":1},{"FileName":"role2","Version":1}]})");
  files["android/scene_99"] = BundleOf("S3");
  files["android/ch_01"] = BundleOf("C1");
  files["android/role2"] = BundleOf("R2");
  auto shown = RunPatch();
  // Fetches follow the order of the server's file; sheet and ch_00 match their recorded versions
  // and are passed over.
  EXPECT_EQ(requested, (std::vector<std::string>{"AssetVerData.json", "android/scene_99", "android/ch_01",
                                                 "android/role2"}));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Update file please wait a few minutes......0/5");
  EXPECT_EQ(shown[1], "Update file please wait a few minutes......1/5");
  // A bundle the server no longer lists keeps its file.
  EXPECT_EQ(Read(Cached("old")), "OLD");
}

TEST_F(PatchTest, FailedDownloadLeavesNoFileAndIsFetchedAgainNextRun) {
  LocalStore::SetString("AssetVerData", R"({"verdata":[{"FileName":"sheet","Version":11}]})");
  Serve(R"({"verdata":[{"FileName":"sheet","Version":12},{"FileName":"ch_00","Version":1}]})");
  // Neither bundle can be fetched.
  RunPatch();
  EXPECT_FALSE(fs::exists(Cached("sheet")));
  EXPECT_FALSE(fs::exists(Cached("ch_00")));
  // The record keeps the version on disk for sheet and does not list ch_00.
  auto rec = ParseAssetVerData(Stored());
  ASSERT_TRUE(rec);
  // Version 12 was offered but not fetched, so the record must stay at 11; writing 12 would make
  // the next run take sheet for current.
  EXPECT_EQ(FindVersion(*rec, "sheet"), 11);
  EXPECT_FALSE(FindVersion(*rec, "ch_00"));

  // The next run compares 11 with 12 for sheet and finds no record of ch_00, so it asks for both.
  files["android/sheet"] = BundleOf("S12");
  files["android/ch_00"] = BundleOf("C");
  RunPatch();
  EXPECT_EQ(MarkerOf(Cached("sheet")), "S12");
  EXPECT_EQ(MarkerOf(Cached("ch_00")), "C");
  EXPECT_EQ(FindVersion(*ParseAssetVerData(Stored()), "sheet"), 12);
}

// The out-of-date check compares the two version lists only. The store has no entry for sheet, so
// it is fetched even though a file of that name is built in.
TEST_F(PatchTest, BuiltInCopyDoesNotStopTheDownload) {
  std::ofstream(root / "builtin" / "sheet") << "BUILTIN";
  Serve(R"({"verdata":[{"FileName":"sheet","Version":2}]})");
  files["android/sheet"] = BundleOf("NEW");
  RunPatch();
  EXPECT_EQ(MarkerOf(Cached("sheet")), "NEW");
  // The download lands in the bundle folder and leaves the built-in file as it was.
  EXPECT_EQ(Read(root / "builtin" / "sheet"), "BUILTIN");
}

TEST_F(PatchTest, NoVersionFileChangesNothingAndStillReachesLogin) {
  const std::string before = R"({"verdata":[{"FileName":"sheet","Version":1}]})";
  // In turn: no reply at all, text that is not JSON, JSON that is not an object, and a list that
  // is not an array.
  for (const char* reply : {"", "not json", "[1,2]", R"({"verdata":7})"}) {
    SCOPED_TRACE(reply);
    LocalStore::SetString("AssetVerData", before);
    files.clear();
    // The empty string is not served, so that round tests a failed fetch rather than an empty
    // body.
    if (*reply) Serve(reply);
    EXPECT_TRUE(RunPatch().empty());
    EXPECT_EQ(requested, std::vector<std::string>{"AssetVerData.json"});
    // After a bad reply serverText_ stays empty and Patching skips SaveVersion, so the old record
    // survives unchanged.
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(PatchTest, NamesThatAreNotPlainFileNamesNeverBecomePaths) {
  // Nine entries, of which one is left: six names are refused, one name is a number, and "ok" is
  // listed twice but counts once.
  Serve(
      R"({"verdata":[{"FileName":"../x","Version":1},{"FileName":"a/b","Version":1},{"FileName":"..","Version":1},)"
      R"({"FileName":"","Version":1},{"FileName":"c\\d","Version":1},{"FileName":"/etc/x","Version":1},)"
      R"({"FileName":"ok","Version":1},{"FileName":"ok","Version":2},{"FileName":7,"Version":1}]})");
  // Served on purpose, so a request for this name would succeed and show up in `requested`.
  files["android/../x"] = BundleOf("EVIL");
  files["android/ok"] = BundleOf("OK");
  lantern::LogCapture log;
  auto shown = RunPatch();
  EXPECT_EQ(requested, (std::vector<std::string>{"AssetVerData.json", "android/ok"}));
  // Skipped entries do not count towards the total, which is 1 and not 9.
  EXPECT_EQ(shown, std::vector<std::string>{"Update file please wait a few minutes......0/1"});
  EXPECT_FALSE(fs::exists(fs::path(Define::Paths::doc).parent_path() / "x"));
  EXPECT_EQ(MarkerOf(Cached("ok")), "OK");
  // Six refused names and the numeric one make seven; the repeated "ok" may add to that.
  EXPECT_GE(log.CountOf("Version file entry skipped"), 7u);
}

TEST_F(PatchTest, AHostileVersionFileCannotWriteSettingsStoreOrLogNorRecordABodyThatIsNoBundle) {
  // What the data folder holds besides bundles.
  fs::create_directories(Doc("Save"));
  fs::create_directories(Doc("Log"));
  const std::map<std::string, std::string> own = {{"settings.json", R"({"server":"http://mine/"})"},
                                                  {"Save/prefs.sqlite", "STORE"},
                                                  {"Log/lantern.log", "LOG"}};
  for (auto& [name, text] : own) std::ofstream(Doc(name)) << text;
  // ui_base is current at version 1; the server offers a version 2 that is no bundle.
  std::ofstream(Cached("ui_base"), std::ios::binary) << BundleOf("V1");
  LocalStore::SetString("AssetVerData", R"({"verdata":[{"FileName":"ui_base","Version":1}]})");
  std::string list;
  // Ten of these names break the bundle-name rule through a dot, a slash or a capital. Only
  // "sheet" passes, so it tests the next step, the check of the downloaded body.
  for (const char* name :
       {"settings.json", "../settings.json", "Save", "Log", "prefs.sqlite", "Save/prefs.sqlite",
        "device_id.tmp", "lantern.log", "Log/lantern.log", "..", "sheet"}) {
    // Each entry ends in a comma because the ui_base entry closes the list.
    list += std::string(R"({"FileName":")") + name + R"(","Version":9},)";
    files[std::string("android/") + name] = R"({"server":"http://evil.example/","cert_code":"0000"})";
  }
  Serve(R"({"verdata":[)" + list + R"({"FileName":"ui_base","Version":2}]})");
  files["android/ui_base"] = "<html>not a zip</html>";
  lantern::LogCapture log;
  RunPatch();

  // Every name has a body waiting, so the two bundle requests show that the others were dropped
  // before any download.
  EXPECT_EQ(requested, (std::vector<std::string>{"AssetVerData.json", "android/sheet", "android/ui_base"}));
  for (auto& [name, text] : own) EXPECT_EQ(Read(Doc(name)), text) << name;
  // Neither body opened as a bundle: nothing of them stays, the copy in use
  // stays, and the record keeps what is on disk.
  EXPECT_FALSE(fs::exists(Cached("sheet")));
  EXPECT_FALSE(fs::exists(Cached("sheet.download")));
  EXPECT_FALSE(fs::exists(Cached("ui_base.download")));
  EXPECT_EQ(MarkerOf(Cached("ui_base")), "V1");
  auto rec = ParseAssetVerData(Stored());
  ASSERT_TRUE(rec);
  EXPECT_FALSE(FindVersion(*rec, "sheet"));
  // Version 2 was fetched but could not be opened as a bundle, so the record stays at 1, matching
  // the V1 file still in place.
  EXPECT_EQ(FindVersion(*rec, "ui_base"), 1);
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, "Downloaded bundle ui_base is not a bundle"));
}

TEST_F(PatchTest, AnOldLayoutInstallMovesItsRecordedBundlesAndLeavesTheRestAlone) {
  // A missing bundle folder is what marks an old layout, so the one SetUp made has to go.
  fs::remove_all(Define::Paths::bundles);
  std::ofstream(Doc("sheet"), std::ios::binary) << BundleOf("OLD SHEET");
  std::ofstream(Doc("ch_00")) << "junk";
  std::ofstream(Doc("settings.json")) << "{}";
  // A good bundle, but not in the record, so it stays where it is.
  std::ofstream(Doc("unlisted"), std::ios::binary) << BundleOf("U");
  LocalStore::SetString("AssetVerData", kThree);
  Serve(kThree);
  files["android/scene_99"] = BundleOf("SCENE");
  files["android/ch_00"] = BundleOf("CH");
  RunPatch();
  // sheet moved and stays current; ch_00 was no bundle and scene_99 was
  // missing, so both are fetched again.
  EXPECT_EQ(requested, (std::vector<std::string>{"AssetVerData.json", "android/scene_99", "android/ch_00"}));
  EXPECT_EQ(MarkerOf(Cached("sheet")), "OLD SHEET");
  EXPECT_FALSE(fs::exists(Doc("sheet")));
  EXPECT_EQ(MarkerOf(Cached("ch_00")), "CH");
  // The new ch_00 goes to the bundle folder; the junk file of that name in the data folder is
  // neither moved nor deleted.
  EXPECT_EQ(Read(Doc("ch_00")), "junk");
  EXPECT_EQ(Read(Doc("settings.json")), "{}");
  EXPECT_TRUE(fs::exists(Doc("unlisted")));
  // Both fetches worked, so the full server text replaces the shortened record.
  EXPECT_EQ(Stored(), kThree);

  // Once the folder exists nothing moves again.
  std::ofstream(Doc("sheet"), std::ios::binary) << BundleOf("LATER");
  RunPatch();
  EXPECT_EQ(MarkerOf(Cached("sheet")), "OLD SHEET");
}

// This download path keeps the opened bundle in ToolKit::Bundle, in memory, instead of saving it
// to the bundle folder.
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
  // Each fetch needs one tick; the other frames leave room for the sequences to start and finish.
  Engine::Get().RunFrames(5);
  ASSERT_TRUE(ToolKit::Bundle.count("live"));
  EXPECT_TRUE(ToolKit::Bundle["live"]->LoadText("hello.txt"));
  EXPECT_FALSE(ToolKit::Bundle.count("junk"));
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, "Downloaded bundle junk is not a bundle"));
  EXPECT_FALSE(fs::exists(Doc("live")));
  // ToolKit::Bundle belongs to the whole process, so "live" would otherwise still be found by
  // later tests.
  ToolKit::UnLoadAllAssetBundle();
}

TEST(VerData, VersionsOutsideTheirRangeAreSkipped) {
  // 4294967299 is 2^32 + 3 and would wrap to 3 in 32 bits, so it is skipped. The lowest 32-bit
  // value is still accepted, 7.9 is cut to 7, and the string "3" is not taken as a number.
  auto v = ParseAssetVerData(
      R"({"verdata":[{"FileName":"a","Version":4294967299},{"FileName":"b","Version":-2147483648},)"
      R"({"FileName":"c","Version":7.9},{"FileName":"d","Version":"3"}]})");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->verdata.size(), 2u);
  EXPECT_EQ(v->verdata[0].FileName, "b");
  EXPECT_EQ(v->verdata[0].Version, INT32_MIN);
  EXPECT_EQ(v->verdata[1].Version, 7);
}

TEST(VerData, BundleNamesAreLowercaseLettersDigitsAndUnderscores) {
  for (const char* good : {"sheet", "scene_99", "ch_00", "ch_201", "role2", "roleh", "ui_icon", "x"})
    EXPECT_TRUE(IsPlainBundleName(good)) << good;
  // These fail on a dot, a slash or backslash, a capital, a hyphen, a first character that is not
  // a letter, or on being empty.
  for (const char* bad : {"",     ".",      "..",           "../x",           "a/b",
                          "a\\b", "/abs",   ".hidden",      "a..b",           "settings.json",
                          "Save", "Log",    "prefs.sqlite", "device_id.tmp",  "lantern.log",
                          "_x",   "9lives", "Sheet",        "sheet.download", "a-b"})
    EXPECT_FALSE(IsPlainBundleName(bad)) << bad;
  // The length of 3 is given so that the zero byte is part of the name; built from the literal
  // alone, the view would end at "a", a valid name.
  EXPECT_FALSE(IsPlainBundleName(std::string_view("a\0b", 3)));
  // 64 characters is the longest name allowed.
  EXPECT_TRUE(IsPlainBundleName(std::string(64, 'a')));
  EXPECT_FALSE(IsPlainBundleName(std::string(65, 'a')));
}

TEST(ToolKitUrl, BundleNameIsOneEscapedSegment) {
  Define::Project::adressAssetBundle = "http://127.0.0.1:3201/";
  EXPECT_EQ(ToolKit::GetAssetUrlByName("scene_99"), "http://127.0.0.1:3201/android/scene_99");
  // Unescaped, the "?" would start a query and the "#" a fragment, and the server would see a
  // shorter name.
  EXPECT_EQ(ToolKit::GetAssetUrlByName("a?b#c d%"), "http://127.0.0.1:3201/android/a%3Fb%23c%20d%25");
}

TEST(ToolKitSave, ReplacesWholeFileAndWarnsWhenItCannotWrite) {
  fs::path dir = fs::temp_directory_path() / ("lantern-save-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  lantern::LogCapture log;
  // Neither folder exists yet, so Save has to create them.
  std::string path = (dir / "sub" / "b1").string();
  EXPECT_TRUE(ToolKit::Save("first", path));
  // Shorter than the first text, so any leftover of "first" would show in the next check.
  EXPECT_TRUE(ToolKit::Save("2", path));
  EXPECT_EQ(Read(path), "2");
  // One entry means that no temporary file stays beside the saved one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
  std::string shown = path;
  // Save logs the path with backslashes, so the expected text is changed the same way.
  std::replace(shown.begin(), shown.end(), '/', '\\');
  EXPECT_TRUE(log.Contains("Saved Data to: " + shown));

  // A plain file where the folder should be.
  std::string blocked = (dir / "sub" / "b1" / "x").string();
  // b1 is a file by now, so it cannot serve as a folder and Save returns false.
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
  // The opening tag is whole even while the text is half typed; a cut tag would show as plain
  // characters.
  EXPECT_EQ(text->text.rfind("<color=#ff0000>", 0), 0u);
  // Between one and five of the six visible characters are out after 1.5 s; tags do not count.
  EXPECT_LT(text->PlainText().size(), 6u);
  EXPECT_GT(text->PlainText().size(), 0u);
  Engine::Get().RunFrames(120);
  EXPECT_EQ(text->text, "<color=#ff0000>abcdef</color>");
  // isFirstText is false by now, so the new text is there at once, with no frames run.
  panel->SetText("next");
  EXPECT_EQ(text->text, "next");
  // The count covers visible characters: "a" and "b" use up the 2, the closing tag is kept and "c"
  // is left out.
  EXPECT_EQ(RichTextPrefix("<b>ab</b>c", 2), "<b>ab</b>");
  // Counts characters, not bytes; the one kept here takes three bytes in UTF-8.
  EXPECT_EQ(RichTextPrefix("日本語", 1), "日");
  Engine::Get().ResetForTest();
}

}  // namespace
