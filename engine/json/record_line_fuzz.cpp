// The line reader against the parser: a line the reader vouches for must be
// one the parser accepts, decoded to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/json/record.h"

namespace fuzz_line {
struct Cell {
  int32_t id = 0;
  lantern::json::Text name;
};
LANTERN_JSON_FIELDS(Cell, id, name)

struct Row {
  int32_t pkey = 0;
  int64_t big = 0;
  float f = 0;
  double d = 0;
  bool flag = false;
  std::string s;
  lantern::json::Text t;
  std::vector<int32_t> ids;
  std::vector<std::vector<int64_t>> grid;
  Cell cell;
  std::vector<Cell> cells;
};
LANTERN_JSON_FIELDS(Row, pkey, big, f, d, flag, s, t, ids, grid, cell, cells)
}  // namespace fuzz_line

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lantern::json;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  TextArena arena;
  fuzz_line::Row byLine;
  if (!DecodeStrictLine(line, byLine, &arena, IsUtf8(line))) return 0;
  fuzz_line::Row byParser;
  if (!DecodeStrict(line, byParser) || Encode(byLine) != Encode(byParser)) std::abort();
  // Without the whole text checked first, each text is checked on its own.
  fuzz_line::Row unchecked;
  if (!DecodeStrictLine(line, unchecked) || Encode(unchecked) != Encode(byParser)) std::abort();
  return 0;
}
