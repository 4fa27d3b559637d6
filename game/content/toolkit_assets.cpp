/*
 * Finds sprites, atlases and templates in bundles held in one shared map, opening a bundle file
 * the first time its name is asked for. The bundle lookups go through LoadAssetBundle and give
 * null when the bundle cannot be opened. Each bundle it hands out is also noted in every live
 * BundleUseRecord, so a record gathers what was used during its lifetime. The map and the record
 * list are used without a lock.
 */
#include "game/content/toolkit_assets.h"

#include "engine/assets/asset_folders.h"
#include "engine/assets/resources.h"
#include "game/content/content_paths.h"

namespace ToolKit {

namespace {
// The live records, newest first, linked through themselves: a plain pointer
// needs no destruction, so a scene change torn down at exit still finds it.
BundleUseRecord* liveRecords = nullptr;
}  // namespace

BundleUseRecord::BundleUseRecord() : next_(liveRecords) {
  liveRecords = this;
}

// Walks the links rather than the records, so the head needs no special case and records may go in
// any order.
BundleUseRecord::~BundleUseRecord() {
  for (BundleUseRecord** at = &liveRecords; *at; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      break;
    }
  }
}

// Stores the bare address, which does not keep the bundle alive.
void NoteBundleUse(const lantern::Bundle& bundle) {
  for (BundleUseRecord* r = liveRecords; r; r = r->next_) r->used_.insert(&bundle);
}

std::shared_ptr<lantern::Bundle> LoadAssetBundle(std::string_view name) {
  std::string key(name);
  auto it = Bundle.find(key);
  if (it != Bundle.end()) {
    if (it->second && it->second->IsLoaded()) {
      NoteBundleUse(*it->second);
      return it->second;
    }
    // A null or unloaded entry is dropped, and the file is opened afresh below.
    Bundle.erase(it);
  }
  // Checked before the name becomes part of a path.
  if (!lantern::IsSafeRelativeName(name)) return nullptr;
  auto opened = lantern::Bundle::Open(lantern::ResolveBundleFile(name));
  if (!opened.ok()) return nullptr;
  Bundle[key] = opened.bundle;
  NoteBundleUse(*opened.bundle);
  return opened.bundle;
}

void AddAssetBundle(std::string_view name, const std::shared_ptr<lantern::Bundle>& asset) {
  if (!asset) return;
  // An entry already under this name stays; emplace does not replace it.
  Bundle.emplace(std::string(name), asset);
}

void UnLoadAssetBundle(std::string_view name) {
  auto it = Bundle.find(std::string(name));
  if (it != Bundle.end()) {
    if (it->second) it->second->Unload(false);
    Bundle.erase(it);
  }
  CollectGarbage();
}

void UnLoadAllAssetBundle() {
  lantern::Bundle::UnloadAll(true);
  Bundle.clear();
  CollectGarbage();
}

std::shared_ptr<lantern::Sprite> LoadAssetSprite(std::string_view bundlename, std::string_view filename) {
  auto bundle = LoadAssetBundle(bundlename);
  return bundle ? bundle->LoadSprite(filename) : nullptr;
}

std::shared_ptr<lantern::Sprite> LoadAssetUISprite(std::string_view bundlename, std::string_view atlasname,
                                                   std::string_view filename) {
  auto bundle = LoadAssetBundle(bundlename);
  if (!bundle) return nullptr;
  auto atlas = bundle->LoadAtlas(atlasname);
  return atlas ? atlas->GetSprite(std::string(filename)) : nullptr;
}

std::shared_ptr<lantern::TemplateAsset> LoadAssetObj(std::string_view bundlename, std::string_view filename) {
  auto bundle = LoadAssetBundle(bundlename);
  return bundle ? bundle->LoadTemplate(filename) : nullptr;
}

std::shared_ptr<lantern::Sprite> GetDefultItemIcon() {
  // The icon is looked up again once it is no longer alive, for example after its bundle was
  // unloaded.
  if (!lantern::IsAlive(DefultItemIcon)) {
    DefultItemIcon =
        LoadAssetUISprite(ContentPaths::bundleUiBase, ContentPaths::atlasUi, ContentPaths::defaultItemIcon);
  }
  return DefultItemIcon;
}

// Item 12 is looked up as "ITEM_12". The result can still be null when the default icon is missing
// too.
std::shared_ptr<lantern::Sprite> LoadItemIcon(int32_t itemid) {
  auto icon = LoadAssetSprite(ContentPaths::bundleIcon, "ITEM_" + std::to_string(itemid));
  return icon ? icon : GetDefultItemIcon();
}

std::shared_ptr<lantern::TemplateAsset> LoadResourcesPrefeb(std::string_view filename) {
  return lantern::Resources::LoadTemplate(std::string(ContentPaths::prefabFolder) + std::string(filename));
}

}  // namespace ToolKit
