/*
 * Decodes version file text into a list of bundle names and versions, compares two such lists, and
 * builds the list to store after a patch. ParseAssetVerData drops unusable entries one by one, so
 * the other functions get names that are valid and unique. WriteAssetVerData produces text that
 * the parser accepts again.
 */
#include "game/content/ver_data.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/assets/asset_folders.h"
#include "engine/json/value.h"
#include "engine/log/log.h"

using lantern::Log;
namespace json = lantern::json;

bool IsPlainBundleName(std::string_view name) {
  return lantern::IsBundleName(name);
}

std::optional<AssetVerData> ParseAssetVerData(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto parsed = json::Parse(text);
  if (!parsed.ok() || !parsed.value->IsObject()) return std::nullopt;
  const json::Value* list = parsed.value->Find("verdata");
  if (!list || !list->IsArray()) return std::nullopt;
  AssetVerData out;
  std::set<std::string, std::less<>> seen;
  for (const json::Value& e : list->AsArray()) {
    const json::Value& name = e["FileName"];
    const json::Value& version = e["Version"];
    if (!name.IsString() || !IsPlainBundleName(name.AsString())) {
      Log::Warning("Version file entry skipped: bad bundle name \"" + name.AsString() + "\"");
      continue;
    }
    // The fallback lies below INT32_MIN, so a version that yields it fails the range test; that
    // test also keeps the later narrowing cast exact.
    const int64_t number = version.AsInt(INT64_MIN);
    if (!version.IsNumber() || number < INT32_MIN || number > INT32_MAX) {
      Log::Warning("Version file entry skipped: no 32-bit version for " + name.AsString());
      continue;
    }
    // A name is noted only after its version passed, so an entry with a bad version does not block
    // a later good one of the same name.
    if (!seen.insert(name.AsString()).second) {
      Log::Warning("Version file entry skipped: " + name.AsString() + " listed twice");
      continue;
    }
    out.verdata.push_back({name.AsString(), static_cast<int32_t>(number)});
  }
  return out;
}

std::string WriteAssetVerData(const AssetVerData& data) {
  json::Array list;
  for (const VerData& v : data.verdata) {
    json::Value e;
    e.Set("FileName", v.FileName);
    e.Set("Version", static_cast<int64_t>(v.Version));
    list.push_back(std::move(e));
  }
  json::Value root;
  root.Set("verdata", std::move(list));
  return json::Write(root);
}

std::optional<int32_t> FindVersion(const AssetVerData& data, std::string_view name) {
  for (const VerData& v : data.verdata)
    if (v.FileName == name) return v.Version;
  return std::nullopt;
}

std::vector<VerData> OutOfDate(const AssetVerData& client, const AssetVerData& server) {
  std::vector<VerData> out;
  // An empty optional differs from every number, so a bundle the client lacks is fetched too.
  for (const VerData& v : server.verdata)
    if (FindVersion(client, v.FileName) != v.Version) out.push_back(v);
  return out;
}

AssetVerData RecordAfterPatch(const AssetVerData& client, const AssetVerData& server,
                              const std::vector<std::string>& failed) {
  AssetVerData out;
  for (const VerData& v : server.verdata) {
    // With a at 3 on the client and 5 on the server, a failed download of a records 3, and
    // OutOfDate lists it again. Bundles only the client lists are dropped.
    if (std::find(failed.begin(), failed.end(), v.FileName) == failed.end()) {
      out.verdata.push_back(v);
    } else if (auto old = FindVersion(client, v.FileName)) {
      out.verdata.push_back({v.FileName, *old});
    }
  }
  return out;
}
