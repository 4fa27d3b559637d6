// The patch server's version file ("AssetVerData.json"): which bundles exist
// and at which version. Reading it, writing it back, and the list of bundles
// a client holding one version file must fetch to match another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VerData {
  std::string FileName;  // the bundle's name, also its file name
  int32_t Version = 0;
};

struct AssetVerData {
  std::vector<VerData> verdata;  // in the file's order
};

// True for a bundle name of the content's form (lantern::IsBundleName:
// lowercase letters, digits and underscores). Version files come from the
// network, so every other name is refused before it can become a path or a
// request.
bool IsPlainBundleName(std::string_view name);

// Decodes a version file. Nothing when the text is not an object with a
// "verdata" array. Entries whose name is not a plain bundle name, whose
// version is not a number in the 32-bit range, or that repeat an earlier name
// are left out with a warning each.
std::optional<AssetVerData> ParseAssetVerData(std::string_view text);

// The version file's text for these entries (the format ParseAssetVerData reads).
std::string WriteAssetVerData(const AssetVerData& data);

// The version of `name` in `data`, if listed.
std::optional<int32_t> FindVersion(const AssetVerData& data, std::string_view name);

// The entries of `server` that `client` does not hold at exactly the same
// version (a higher or a lower one both count as out of date), in order.
std::vector<VerData> OutOfDate(const AssetVerData& client, const AssetVerData& server);

// The record to keep after patching: the server's entries, except that an
// entry whose download failed keeps the version the client held before (or
// is left out when it held none), so the next run fetches it again.
AssetVerData RecordAfterPatch(const AssetVerData& client, const AssetVerData& server,
                              const std::vector<std::string>& failed);
