// Hexadecimal text: single digits (percent escapes) and "#RRGGBB[AA]"
// colours, as scenes, rich text and sprite recipes write them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lantern {

// The value of one hex digit (either case), or -1 for any other character.
int HexDigitValue(char c);

// "#RRGGBB" or "#RRGGBBAA" as its four bytes, alpha 255 when left out;
// nothing for any other text (engine/scene/math.h reads it as a colour).
std::optional<std::array<uint8_t, 4>> ParseHexRgba(std::string_view text);

}  // namespace lantern
