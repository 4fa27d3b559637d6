#include "game/content/sys_patch.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/bundle.h"
#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/define.h"
#include "game/base/local_store.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/content/http_get.h"
#include "game/content/toolkit_download.h"
#include "game/content/toolkit_scenes.h"
#include "game/ui/ui_popup_mgr.h"

using lantern::Log;

LANTERN_TYPE(SysPatch) {
  t.Field("panelPatch", &SysPatch::panelPatch);
}

void SysPatch::Start() {
  StartSequence(Patching(), "Patching");
}

std::string SysPatch::ProgressText(int done, int total) {
  return "Update file please wait a few minutes......" + std::to_string(done) + "/" + std::to_string(total);
}

void SysPatch::LoadVersion() {
  std::string text = LocalStore::GetString(KeyAssetVerData, "");
  Log::Info("Client file version: " + lantern::LogExcerpt(text));
  ClientVer = ParseAssetVerData(text).value_or(AssetVerData{});
  AdoptOldLayout();
}

void SysPatch::AdoptOldLayout() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path bundles(Define::Paths::bundles);
  if (bundles.empty() || fs::exists(bundles, ec)) return;
  fs::create_directories(bundles, ec);
  if (ec) return;
  // Only recorded bundles that open as bundles move; a recorded one that
  // does not is dropped from the record, so it is fetched again. Nothing
  // else in the data folder is touched.
  AssetVerData kept;
  for (const VerData& v : ClientVer.verdata) {
    const fs::path old = fs::path(Define::Paths::doc) / v.FileName;
    bool moved = false;
    if (fs::is_regular_file(old, ec) && lantern::Bundle::Open(old.string()).ok()) {
      fs::rename(old, bundles / v.FileName, ec);
      moved = !ec;
    }
    if (moved) {
      kept.verdata.push_back(v);
      Log::Info("Moved bundle " + v.FileName + " from " + Define::Paths::doc + " to " + bundles.string());
    } else {
      Log::Info("Bundle " + v.FileName + " is fetched again: no bundle of that name in " +
                Define::Paths::doc);
    }
  }
  if (kept.verdata.size() != ClientVer.verdata.size()) {
    ClientVer = std::move(kept);
    SaveVersion(WriteAssetVerData(ClientVer));
  }
}

void SysPatch::SaveVersion(const std::string& ver) {
  LocalStore::SetString(KeyAssetVerData, ver);
}

lantern::Task SysPatch::DownloadVersion() {
  Game::GetResult got;
  // Named, not a braced temporary: g++ 12 may destroy such a temporary
  // inside a coroutine twice.
  Game::GetOptions options;
  options.max_bytes = Define::Project::maxVersionFileBytes;
  co_await Game::HttpGet(Define::Project::adressAssetBundle + "AssetVerData.json", &got, options);
  ServerVer = {};
  serverText_.clear();
  if (!got.ok) {
    Log::Warning("Version file not fetched: " + got.error);
    co_return;
  }
  auto parsed = ParseAssetVerData(got.body);
  if (!parsed) {
    Log::Warning("Version file not fetched: the reply is not a version file");
    co_return;
  }
  ServerVer = std::move(*parsed);
  serverText_ = std::move(got.body);
}

lantern::Task SysPatch::Patching() {
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(false);
  LoadVersion();
  co_await DownloadVersion();

  // Every out-of-date entry is fetched, even when a bundle of that name is
  // built in: the built-in copy is the one that shipped, so it is older.
  const int total = int(ServerVer.verdata.size());
  std::vector<std::string> failed;
  fileCount = 0;
  for (const VerData& v : OutOfDate(ClientVer, ServerVer)) {
    std::string text = ProgressText(fileCount, total);
    Log::Info(text);
    if (panelPatch) panelPatch->SetText(text);
    bool saved = false;
    co_await ToolKit::DownloadSaveAssetBundle(v.FileName, &saved);
    if (!saved) failed.push_back(v.FileName);
    ++fileCount;
  }

  // The record is written once the files are in place, and names a failed
  // bundle at the version still on disk, so the next run fetches it again.
  if (!serverText_.empty()) {
    SaveVersion(failed.empty() ? serverText_
                               : WriteAssetVerData(RecordAfterPatch(ClientVer, ServerVer, failed)));
  }
  StartSequence(ReadyForGame(), "ReadyForGame");
}

bool SysPatch::CheckSystemDataReady() {
  return SystemData::instance != nullptr;
}

lantern::Task SysPatch::ReadyForGame() {
  co_await LaunchGame();
  if (!CheckSystemDataReady()) co_await lantern::WaitUntil([] { return CheckSystemDataReady(); });
  SystemData::instance->LoadData();
  co_await ToolKit::ChangeScene("Patch", "Login");
}
