// ToolKit's loading half: the bundle cache every screen fetches sprites,
// icons and templates through, and the default item icon. Loads here are
// synchronous because screens need their sprites in the same frame.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/assets/bundle.h"

namespace ToolKit {

// Bundle name -> loaded bundle; an entry whose bundle has been unloaded
// counts as absent.
inline std::map<std::string, std::shared_ptr<lantern::Bundle>> Bundle;
inline std::shared_ptr<lantern::Sprite> DefultItemIcon;

// The cached live bundle, else loaded from the resolved file and cached;
// nullptr when it cannot be loaded.
std::shared_ptr<lantern::Bundle> LoadAssetBundle(std::string_view name);
// Adds the pair when `asset` is a bundle and the name is not yet present.
void AddAssetBundle(std::string_view name, const std::shared_ptr<lantern::Bundle>& asset);
// Which bundles were handed out while it lives: LoadAssetBundle notes every
// bundle it returns, cached or newly opened, and so does a picture lookup
// that finds its picture in a loaded bundle. A scene change keeps one over
// the loading of the new scene, so that leaving the loading screen releases
// only what nothing asked for meanwhile. Records may overlap.
class BundleUseRecord {
 public:
  BundleUseRecord();
  ~BundleUseRecord();
  BundleUseRecord(const BundleUseRecord&) = delete;
  BundleUseRecord& operator=(const BundleUseRecord&) = delete;
  bool Used(const lantern::Bundle& bundle) const { return used_.count(&bundle) > 0; }

 private:
  friend void NoteBundleUse(const lantern::Bundle& bundle);
  std::set<const lantern::Bundle*> used_;
  BundleUseRecord* next_;
};
// Notes `bundle` in every live BundleUseRecord.
void NoteBundleUse(const lantern::Bundle& bundle);
// Unloads that bundle, keeping what was already taken from it alive.
void UnLoadAssetBundle(std::string_view name);
// Unloads every loaded bundle together with what was taken from them.
void UnLoadAllAssetBundle();
// The platform's garbage collection: nothing to do with reference counting.
inline void CollectGarbage() {}

std::shared_ptr<lantern::Sprite> LoadItemIcon(int32_t itemid);
std::shared_ptr<lantern::Sprite> GetDefultItemIcon();
std::shared_ptr<lantern::Sprite> LoadAssetUISprite(std::string_view bundlename, std::string_view atlasname,
                                                   std::string_view filename);
std::shared_ptr<lantern::Sprite> LoadAssetSprite(std::string_view bundlename, std::string_view filename);
std::shared_ptr<lantern::TemplateAsset> LoadAssetObj(std::string_view bundlename, std::string_view filename);
// The built-in template "Prefeb/<filename>", or nullptr.
std::shared_ptr<lantern::TemplateAsset> LoadResourcesPrefeb(std::string_view filename);

}  // namespace ToolKit
