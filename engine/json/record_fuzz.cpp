// Decodes arbitrary text into a record with nested records and arrays; a text
// that decodes must write back to a text that decodes to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/json/record.h"

namespace fuzz_rec {
struct Entry {
  int32_t id = 0;
  float weight = 0;
  std::string name;
  std::vector<int64_t> counts;
};
LANTERN_JSON_FIELDS(Entry, id, weight, name, counts)

struct Head {
  std::string error_code;
  std::string error_msg;
  int32_t rnd_code = 0;
};
LANTERN_JSON_FIELDS(Head, error_code, error_msg, rnd_code)

struct Sample : Head {
  bool flag = false;
  double ratio = 0;
  std::vector<Entry> entries;
  std::vector<std::vector<Entry>> groups;
  std::vector<std::string> notes;
  std::map<std::string, int32_t> table;
  Entry single;
  lantern::json::Value any;
};
LANTERN_JSON_FIELDS_WITH_BASE(Sample, Head, flag, ratio, entries, groups, notes, table, single, any)
}  // namespace fuzz_rec

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lantern::json;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto r = Decode<fuzz_rec::Sample>(text);
  if (!r.ok) return 0;
  std::string once = Encode(r.value);
  auto again = Decode<fuzz_rec::Sample>(once);
  if (!again.ok || !again.warnings.empty() || Encode(again.value) != once) std::abort();
  return 0;
}
