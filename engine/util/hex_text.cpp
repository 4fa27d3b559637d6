/*
 * Reads colours as pairs of hex digits, each digit checked by the same function.
 */
#include "engine/util/hex_text.h"

namespace lantern {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::array<uint8_t, 4>> ParseHexRgba(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  std::array<uint8_t, 4> out{0, 0, 0, 255};
  for (size_t i = 1; i < text.size(); i += 2) {
    int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Offsets 1, 3, 5, 7 fill bytes 0 to 3; "1a" becomes 1 * 16 + 10 = 26.
    out[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}

}  // namespace lantern
