/*
 * Turns a request path into the content of a file in the patch folder. Find recognises the two
 * path forms and checks bundle names as text, then Read resolves the real location on disk and
 * checks it again before loading. Failures of either stage come back as nullopt.
 */
#include "server/patch_files.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/read_file.h"

namespace lantern::server {

namespace {
constexpr std::string_view kBundlePrefix = "/android/";
constexpr size_t kMaxNameLength = 128;
}  // namespace

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::optional<PatchFile> PatchFiles::Find(std::string_view path) const {
  if (dir_.empty()) return std::nullopt;
  // The version file needs an exact match, so its fixed name skips the name check.
  if (path == std::string("/") + std::string(kVersionFileName)) {
    return Read("", kVersionFileName, "application/json");
  }
  if (path.substr(0, kBundlePrefix.size()) == kBundlePrefix) {
    std::string_view name = path.substr(kBundlePrefix.size());
    if (!IsSafeFileName(name)) return std::nullopt;
    return Read("android", name, "application/octet-stream");
  }
  return std::nullopt;
}

std::optional<PatchFile> PatchFiles::Read(std::string_view subdir, std::string_view name,
                                          std::string_view type) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path root = fs::weakly_canonical(fs::path(dir_), ec);
  if (ec) return std::nullopt;
  // weakly_canonical accepts a path that does not exist, so a missing file passes here and is
  // turned down by is_regular_file below.
  fs::path file = fs::weakly_canonical(root / fs::path(subdir) / fs::path(name), ec);
  if (ec) return std::nullopt;
  // A link inside the folder must not lead out of it either.
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // The comparison goes by path component: with root /srv/p, the file /srv/patch/x stops at
  // "patch" and is refused, though its text begins with the root's.
  if (r != root.end() || !fs::is_regular_file(file, ec)) return std::nullopt;
  PatchFile out{{}, std::string(type)};
  if (!ReadWholeFile(file, out.content)) return std::nullopt;
  return out;
}

}  // namespace lantern::server
