// Draws the packer's pictures from small recipes: a background (colour or
// vertical gradient), shapes (rect, roundrect, circle, ellipse) and a
// centred label in the built-in font. Integer arithmetic only, so the same
// recipe always gives the same pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/json/value.h"

namespace pack {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> ParseColour(std::string_view text);

// Draws one sprite recipe: {"name", "w", "h", "background", "shapes",
// "label", "label_color", "label_scale"}. The error text names the fault.
struct Drawn {
  lantern::RgbaImage image;
  std::string error;
};
Drawn DrawSprite(const lantern::json::Value& recipe);

// Copies `src` into `dst` at (x, y); both must fit.
void Blit(lantern::RgbaImage& dst, const lantern::RgbaImage& src, int x, int y);

}  // namespace pack
