/*
 * Keeps three folder paths in one record shared by the whole process, and checks names before they
 * become paths. The record is built on first use from the executable's location and the
 * environment. One mutex guards it and the getters return copies, so a later setter does not
 * change a path already handed out. ResolveBundleFile joins the two halves: it checks the name,
 * then prefers the writable folder over the built-in one.
 */
#include "engine/assets/asset_folders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace lantern {

namespace fs = std::filesystem;

namespace {

std::string ExeDir() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the current directory stands in and the content folder becomes
  // "./../content".
  if (ec) return ".";
  return p.parent_path().string();
}

struct Folders {
  std::string writable;
  std::string bundles;
  std::string resources;
  Folders() {
    std::string content = ExeDir() + "/../content";
    bundles = content;
    resources = content;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset. The suffix belongs to the HOME branch
    // alone: HOME=/home/u gives /home/u/.local/share, and with neither variable the base is
    // ./.local/share.
    std::string base =
        xdg && *xdg ? std::string(xdg) : std::string(home && *home ? home : ".") + "/.local/share";
    writable = base + "/Quillfen/Project_Lantern";
  }
};

std::mutex& Mu() {
  static std::mutex m;
  return m;
}
Folders& F() {
  static Folders f;
  return f;
}

}  // namespace

std::string AssetFolders::Writable() {
  std::lock_guard l(Mu());
  return F().writable;
}
std::string AssetFolders::BuiltinBundles() {
  std::lock_guard l(Mu());
  return F().bundles;
}
std::string AssetFolders::Resources() {
  std::lock_guard l(Mu());
  return F().resources;
}
void AssetFolders::SetWritable(std::string path) {
  std::lock_guard l(Mu());
  F().writable = std::move(path);
}
void AssetFolders::SetBuiltinBundles(std::string path) {
  std::lock_guard l(Mu());
  F().bundles = std::move(path);
}
void AssetFolders::SetResources(std::string path) {
  std::lock_guard l(Mu());
  F().resources = std::move(path);
}
void AssetFolders::ResetToDefaults() {
  std::lock_guard l(Mu());
  // Runs the constructor again, so the environment is read afresh.
  F() = Folders();
}
void AssetFolders::SetContentRoot(const std::string& root) {
  // Each setter locks the mutex itself; holding it here would deadlock, since std::mutex is not
  // recursive.
  SetBuiltinBundles(root);
  SetResources(root);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  // An empty file gives 0 too, so 0 does not prove that the file is missing.
  return ec ? 0 : static_cast<uint64_t>(n);
}

bool IsSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  // The <= gives a trailing slash one more round: for "a/" start becomes 2, the part is empty and
  // the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool IsBundleName(std::string_view name) {
  if (name.empty() || name.size() > 64 || !(name[0] >= 'a' && name[0] <= 'z')) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

bool IsPlainFileName(std::string_view name) {
  return IsSafeRelativeName(name) && name.find('/') == std::string_view::npos;
}

std::string ResolveBundleFile(std::string_view name) {
  // Bundle names arrive from the version file and content; one that would
  // leave the folders resolves to nothing.
  if (!IsSafeRelativeName(name)) return {};
  std::string n(name);
  std::string downloaded = AssetFolders::Writable() + "/" + n;
  if (IsRegularFile(downloaded)) return downloaded;
  return AssetFolders::BuiltinBundles() + "/" + n;
}

}  // namespace lantern
