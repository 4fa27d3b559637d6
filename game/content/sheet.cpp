#include "game/content/sheet.h"

#include "game/content/asset_depot.h"

std::vector<std::string_view> SplitSheetLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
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
