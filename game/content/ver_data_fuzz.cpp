// Fuzzes version files: whatever decodes must hold only plain bundle names,
// each once, and must write back to a file that decodes to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "engine/log/log.h"
#include "game/content/ver_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (lantern::Log::SetStderr(false), true);
  (void)quiet;
  lantern::Log::ClearHistory();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = ParseAssetVerData(text);
  if (!parsed) return 0;
  std::set<std::string> names;
  for (const VerData& v : parsed->verdata) {
    if (!IsPlainBundleName(v.FileName) || !names.insert(v.FileName).second) std::abort();
  }
  auto again = ParseAssetVerData(WriteAssetVerData(*parsed));
  if (!again || again->verdata.size() != parsed->verdata.size()) std::abort();
  for (size_t i = 0; i < again->verdata.size(); ++i) {
    if (again->verdata[i].FileName != parsed->verdata[i].FileName ||
        again->verdata[i].Version != parsed->verdata[i].Version)
      std::abort();
  }
  return 0;
}
