// Fuzzes the renderer's reading of texts (server, content and player texts
// alike): colour tags and line breaking of any bytes, at any width.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/color_runs.h"
#include "engine/render/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  float width = float(data[0]) * 4;  // 0: no wrapping
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto runs = lantern::ParseColorRuns(text);
  size_t bytes = 0;
  for (auto& r : runs) bytes += r.text.size();
  if (bytes > text.size()) __builtin_trap();
  auto lines = lantern::LayoutText(
      runs, width, [](const std::string& s) { return float(s.size() * 7 % 23 + 1); }, 64);
  if (lines.size() > 64) __builtin_trap();
  for (auto& l : lines)
    for (auto& p : l.pieces)
      if (p.run >= runs.size()) __builtin_trap();
  return 0;
}
