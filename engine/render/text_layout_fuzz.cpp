// Fuzzes the renderer's reading of texts (server, content and player texts
// alike): the styled runs a text draws and their line breaking, of any
// bytes, at any width, cut to any number of visible characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/text_layout.h"
#include "engine/ui/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  float width = float(data[0]) * 4;  // 0: no wrapping
  lantern::Text t;
  t.visibleCharacters = data[1] == 255 ? -1 : int(data[1]);
  t.text.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  auto runs = t.Runs();
  size_t bytes = 0;
  for (auto& r : runs) bytes += r.text.size();
  if (bytes > t.text.size()) __builtin_trap();
  auto lines = lantern::LayoutText(
      runs, width,
      [&runs](const std::string& s, size_t run) {
        if (run >= runs.size()) __builtin_trap();
        return float(s.size() * 7 % 23 + 1 + runs[run].size % 5);
      },
      64);
  if (lines.size() > 64) __builtin_trap();
  for (auto& l : lines)
    for (auto& p : l.pieces)
      if (p.run >= runs.size()) __builtin_trap();
  return 0;
}
