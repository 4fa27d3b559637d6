#include "game/content/toolkit_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/assets/bundle.h"
#include "engine/log/log.h"
#include "game/base/define.h"
#include "game/content/http_get.h"
#include "game/content/toolkit_assets.h"
#include "game/content/ver_data.h"

namespace fs = std::filesystem;
using lantern::Log;

namespace ToolKit {

namespace {

std::string Shown(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Writes all of `data` to a new file and flushes it to storage.
bool WriteWhole(const std::string& path, std::string_view data, std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0) {
    *error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string GetAssetUrlByName(std::string_view name) {
  // The name is one path segment: anything but the unreserved characters is
  // escaped, so a name from the version file cannot add a query or a path.
  std::string url = Define::Project::adressAssetBundle + "android/";
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      url.push_back(char(c));
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

bool Save(std::string_view data, const std::string& path) {
  std::string error;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string temp = path + ".download";
  if (ec) {
    error = ec.message();
  } else if (WriteWhole(temp, data, &error)) {
    fs::rename(temp, target, ec);
    if (!ec) {
      Log::Info("Saved Data to: " + Shown(path));
      return true;
    }
    error = ec.message();
  }
  fs::remove(temp, ec);
  Log::Warning("Failed To Save Data to: " + Shown(path));
  Log::Warning("Error: " + error);
  return false;
}

lantern::Task DownloadSaveAssetBundle(std::string name, bool* saved) {
  if (saved) *saved = false;
  if (!IsPlainBundleName(name)) {
    Log::Warning("Bundle download refused: \"" + name + "\" is not a bundle name");
    co_return;
  }
  std::error_code ec;
  const fs::path folder(Define::Paths::bundles);
  fs::create_directories(folder, ec);
  const std::string target = (folder / name).string();
  // Streamed to a staging file beside the target ("<name>.download" is no
  // bundle name, so nothing loads it), then opened as a bundle: only a body
  // that is one replaces the copy in use.
  const std::string staged = target + ".download";
  Game::GetResult got;
  Game::GetOptions options;  // named: see DownloadAssetBundle
  options.max_bytes = Define::Project::maxBundleBytes;
  options.to_file = staged;
  co_await Game::HttpGet(GetAssetUrlByName(name), &got, options);
  if (!got.ok) {
    fs::remove(staged, ec);
    Log::Warning("Bundle download failed: " + name + ": " + got.error);
    co_return;
  }
  std::string error;
  {
    lantern::BundleOpenResult opened = lantern::Bundle::Open(staged);
    if (!opened.ok()) error = opened.error;
  }
  if (error.empty()) {
    fs::rename(staged, target, ec);
    if (ec) error = ec.message();
  }
  if (!error.empty()) {
    fs::remove(staged, ec);
    Log::Warning("Downloaded bundle " + name + " is not a bundle: " + error);
    co_return;
  }
  Log::Info("Saved Data to: " + Shown(target));
  // A copy loaded before (the patch screen's own pictures) is the old one:
  // the next lookup loads the new file.
  UnLoadAssetBundle(name);
  if (saved) *saved = true;
}

lantern::Task DownloadAssetBundle(std::string name) {
  if (!IsPlainBundleName(name)) co_return;
  Game::GetResult got;
  // Named, not a braced temporary: g++ 12 may destroy such a temporary
  // inside a coroutine twice.
  Game::GetOptions options;
  options.max_bytes = Define::Project::maxBundleBytes;
  co_await Game::HttpGet(GetAssetUrlByName(name), &got, options);
  if (!got.ok) {
    Log::Warning("Bundle download failed: " + name + ": " + got.error);
    co_return;
  }
  lantern::BundleOpenResult opened = lantern::Bundle::OpenMemory(name, std::move(got.body));
  if (!opened.ok()) {
    Log::Warning("Downloaded bundle " + name + " is not a bundle: " + opened.error);
    co_return;
  }
  AddAssetBundle(name, opened.bundle);
}

}  // namespace ToolKit
