// Places an atlas's pictures on one sheet in shelves: tallest first, left to
// right, a new shelf when the row is full; a gap of kAtlasGap transparent
// pixels keeps a scaled picture from picking up its neighbour's edge. The
// placement depends only on the sizes and the order given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset.h"

namespace pack {

constexpr int kAtlasGap = 2;

struct Shelves {
  lantern::RgbaImage sheet;             // transparent, sized to fit every cell
  std::vector<std::pair<int, int>> at;  // top-left corner of each cell, in input order
};

// Copies `src` into `dst` at (x, y); both must fit.
void Blit(lantern::RgbaImage& dst, const lantern::RgbaImage& src, int x, int y);

Shelves PackShelves(const std::vector<std::pair<std::string, lantern::RgbaImage>>& cells, int maxWidth);

}  // namespace pack
