// A tiny built-in 5x7 bitmap font for the labels the packer draws on
// pictures, so the output does not depend on installed fonts.
#pragma once

#include <cstdint>
#include <string_view>

namespace pack {

// Seven rows of five bits (bit 4 is the leftmost column) for a character;
// lower case draws as upper case; characters without a glyph draw as a box.
const uint8_t* Glyph(char c);
constexpr int kGlyphW = 5, kGlyphH = 7;

}  // namespace pack
