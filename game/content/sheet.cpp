#include "game/content/sheet.h"

#include "game/content/asset_depot.h"

std::vector<std::string_view> SplitSheetLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachSheetLine(text, [&](std::string_view line, size_t) { lines.push_back(line); });
  return lines;
}

size_t CountLineFeeds(std::string_view text) {
  // Counted in blocks of at most 255 bytes into a byte-wide sum, which the
  // compiler turns into wide compares: a sheet set is counted many times
  // faster than it is parsed.
  size_t total = 0;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    size_t block = left < 255 ? left : 255;
    uint8_t n = 0;
    for (size_t i = 0; i < block; ++i) n = static_cast<uint8_t>(n + (p[i] == '\n'));
    total += n;
    p += block;
    left -= block;
  }
  return total;
}

bool SheetInterface::InitializeNow(AssetDepot& assetDepot_) {
  auto text = assetDepot_.GetTextAsset(SheetAssetName(GetName()));
  if (!text) return false;
  Merge(text->text());
  return true;
}

lantern::Task SheetInterface::Initialize(std::shared_ptr<AssetDepot> assetDepot_) {
  if (!InitializeNow(*assetDepot_)) co_return;
  co_await lantern::NextFrame();
}
