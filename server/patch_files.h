// The patch server's files: the version file and the bundles under "android/"
// of one folder. Names from the URL are checked so that no request can reach
// a file outside that folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lantern::server {

inline constexpr std::string_view kVersionFileName = "AssetVerData.json";

// True for a plain bundle file name: letters, digits, "_", "-", ".", not
// starting with "." and at most 128 characters. Rejects every separator,
// "..", and anything percent-encoded.
bool IsSafeFileName(std::string_view name);

struct PatchFile {
  std::string content;
  std::string content_type;
};

class PatchFiles {
 public:
  explicit PatchFiles(std::string dir) : dir_(std::move(dir)) {}

  // The file for a request path ("/AssetVerData.json", "/android/<name>"), or
  // nothing (404) for any other path, an unsafe name or a missing file.
  std::optional<PatchFile> Find(std::string_view path) const;

 private:
  std::optional<PatchFile> Read(std::string_view subdir, std::string_view name, std::string_view type) const;
  std::string dir_;
};

}  // namespace lantern::server
