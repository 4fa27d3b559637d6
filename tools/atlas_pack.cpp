/*
 * Packing is split in two: PackShelves works out the corners and a blank sheet, and pixels get
 * there only through a Blit for each cell at its corner.
 */
#include "tools/atlas_pack.h"

#include <algorithm>
#include <numeric>

namespace pack {

void Blit(lantern::RgbaImage& dst, const lantern::RgbaImage& src, int x, int y) {
  for (int row = 0; row < src.height; ++row) {
    std::copy_n(&src.rgba[static_cast<size_t>(row * src.width * 4)], src.width * 4,
                &dst.rgba[static_cast<size_t>(((y + row) * dst.width + x) * 4)]);
  }
}

Shelves PackShelves(const std::vector<std::pair<std::string, lantern::RgbaImage>>& cells, int maxWidth) {
  Shelves out;
  out.at.resize(cells.size());
  std::vector<size_t> order(cells.size());
  // Sorting indices leaves `cells` untouched and lets `at` follow input order; the stable sort
  // keeps equal heights in that order.
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return cells[a].second.height > cells[b].second.height; });
  // Width starts at 1, so an empty list still gives a 1 by 1 sheet.
  int x = 0, y = 0, shelf = 0, width = 1;
  for (size_t i : order) {
    const auto& img = cells[i].second;
    // With maxWidth 10, widths 6 and 4 need 6 + 2 + 4 = 12, so the second starts a new shelf. A
    // picture wider than maxWidth is still placed, at x 0, and widens the sheet.
    if (x > 0 && x + img.width > maxWidth) {
      y += shelf + kAtlasGap;
      x = 0;
      shelf = 0;
    }
    out.at[i] = {x, y};
    width = std::max(width, x + img.width);
    shelf = std::max(shelf, img.height);
    x += img.width + kAtlasGap;
  }
  out.sheet.width = width;
  out.sheet.height = std::max(1, y + shelf);
  out.sheet.rgba.assign(static_cast<size_t>(out.sheet.width) * out.sheet.height * 4, 0);
  return out;
}

}  // namespace pack
