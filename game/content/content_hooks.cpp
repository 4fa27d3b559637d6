#include "game/content/content_hooks.h"

#include <map>

#include "engine/log/log.h"
#include "engine/render/sprite_source.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/base/items.h"
#include "game/base/localization.h"
#include "game/content/content_paths.h"
#include "game/content/game.h"
#include "game/content/toolkit_assets.h"
#include "game/ui/item_icon.h"

namespace Game {

namespace {

std::optional<Localization::Texts> SheetTexts(int pkey) {
  const auto* row = sheetLocalization.Get(pkey);
  if (!row) return std::nullopt;
  return Localization::Texts{row->zh_CHT.str(), row->zh_CHS.str(), row->en_US.str()};
}

std::optional<ItemRow> SheetItem(int id) {
  const auto* row = sheetItems.Get(id);
  if (!row) return std::nullopt;
  return *row;
}

// A picture by name: "bundle/atlas/sprite", "bundle/sprite", or a plain name
// that is looked for in the bundles loaded now (a story's roles and scenes)
// and then in the shared UI atlas.
std::shared_ptr<lantern::Sprite> FindSprite(const std::string& name) {
  size_t a = name.find('/');
  if (a != std::string::npos) {
    size_t b = name.find('/', a + 1);
    if (b == std::string::npos) return ToolKit::LoadAssetSprite(name.substr(0, a), name.substr(a + 1));
    return ToolKit::LoadAssetUISprite(name.substr(0, a), name.substr(a + 1, b - a - 1), name.substr(b + 1));
  }
  for (auto& bundle : lantern::Bundle::LoadedBundles()) {
    if (bundle->Contains(name, lantern::AssetKind::Sprite)) {
      if (auto s = bundle->LoadSprite(name)) {
        ToolKit::NoteBundleUse(*bundle);
        return s;
      }
    }
  }
  return ToolKit::LoadAssetUISprite(ContentPaths::bundleUiBase, ContentPaths::atlasUi, name);
}

std::optional<lantern::SpritePixels> SpritePixelsByName(const std::string& name) {
  auto s = FindSprite(name);
  if (!s) return std::nullopt;
  return lantern::SpritePixels{s->width(), s->height(), s->pixels()};
}

// An item's icon on an image: the sprite "ITEM_<id>" of the icon bundle, or
// the default gift icon of the UI atlas when there is none, named so that the
// renderer finds it whatever bundles are loaded now.
void ShowItemIcon(lantern::Image& img, int itemid) {
  auto icon = ToolKit::LoadItemIcon(itemid);
  if (!icon) {
    img.sprite.clear();
  } else if (icon == ToolKit::DefultItemIcon) {
    img.sprite = std::string(ContentPaths::bundleUiBase) + "/" + std::string(ContentPaths::atlasUi) + "/" +
                 std::string(ContentPaths::defaultItemIcon);
  } else {
    img.sprite = std::string(ContentPaths::bundleIcon) + "/ITEM_" + std::to_string(itemid);
  }
}

// A figure's skeleton by name: "bundle/name", or a plain name in the
// figures bundle. Documents are read once per loaded asset.
std::shared_ptr<const lantern::SkeletonData> SkeletonByName(const std::string& name) {
  size_t slash = name.find('/');
  std::string bundle =
      slash == std::string::npos ? std::string(ContentPaths::bundleFigures) : name.substr(0, slash);
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  auto b = ToolKit::LoadAssetBundle(bundle);
  std::shared_ptr<lantern::SkeletonAsset> asset = b ? b->LoadSkeleton(file) : nullptr;
  if (!asset) return nullptr;
  static std::map<std::string, std::pair<std::weak_ptr<lantern::SkeletonAsset>,
                                         std::shared_ptr<const lantern::SkeletonData>>>
      cache;
  auto& entry = cache[name];
  if (entry.first.lock() != asset) {
    std::string error;
    entry = {asset, lantern::SkeletonData::Parse(asset->text(), &error)};
    if (!entry.second) lantern::Log::Warning("Skeleton " + name + " cannot be read: " + error);
  }
  return entry.second;
}

}  // namespace

void InstallSpriteSource() {
  lantern::SpriteSource = &SpritePixelsByName;
  lantern::SkeletonSource = &SkeletonByName;
  lantern::ForgetSprites();
  ItemIcon::show = &ShowItemIcon;
}

void InstallContentHooks() {
  Localization::SetTable(&SheetTexts);
  Items::FindRow = &SheetItem;
  InstallSpriteSource();
}

}  // namespace Game
