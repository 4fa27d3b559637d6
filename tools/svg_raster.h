// Rasterises SVG pictures for the packer with librsvg onto a cairo image
// surface, and hands back straight-alpha RGBA rows. Only lantern-pack links
// librsvg and cairo; the game reads the PNGs it writes.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace pack {

struct Raster {
  lantern::RgbaImage image;
  std::string error;
};
// The packer's name for a drawn picture or the fault that stopped it.
using Drawn = Raster;

// Draws the document into w × h pixels, its viewBox fitted to the box. With w or h 0 the document's own pixel
// size is used.
Raster RasterSvg(std::string_view svg, int w, int h);

// Replaces every "${key}" in an SVG source with its value, so one drawing
// serves a family of pictures (potions of several colours). A key that the
// map lacks is an error: a typo must not draw black.
struct Filled {
  std::string text;
  std::string error;
};
Filled FillSvgVars(std::string_view svg, const std::map<std::string, std::string>& vars);

}  // namespace pack
