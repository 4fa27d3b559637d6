// AssetDepot: one named content bundle and the way to its assets. A depot is
// valid while its handle refers to a live bundle; the wholesale unload of a
// scene change kills the handle while the depot object stays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/bundle.h"
#include "engine/scene/object.h"
#include "engine/sequence/task.h"
#include "game/content/content_paths.h"

// Whether the template's root object carries a component of `type` (or of a
// kind derived from it).
bool TemplateHasComponent(const lantern::TemplateAsset& asset, std::type_index type);
// A copy of the template under `parent`; nullptr when there is no template
// or it is not an object document (logged).
lantern::Object* InstantiateAssetTemplate(const lantern::TemplateAsset* asset, lantern::Object* parent);

// A screen object template of a bundle together with the kind of component
// asked of it (what GetAssetComponent gives): empty when the template or the
// component is missing. Instantiate copies the template under a parent and
// returns the copy's component of that kind.
template <class T>
class AssetComponent {
 public:
  AssetComponent() = default;
  explicit AssetComponent(std::shared_ptr<lantern::TemplateAsset> asset) : asset_(std::move(asset)) {}
  explicit operator bool() const { return asset_ != nullptr; }
  const std::shared_ptr<lantern::TemplateAsset>& asset() const { return asset_; }
  T* Instantiate(lantern::Object* parent) const {
    lantern::Object* o = InstantiateAssetTemplate(asset_.get(), parent);
    return o ? o->GetComponent<T>() : nullptr;
  }

 private:
  std::shared_ptr<lantern::TemplateAsset> asset_;
};

class AssetDepot {
 public:
  explicit AssetDepot(std::string assetBundleName_) : assetBundleName(std::move(assetBundleName_)) {}
  AssetDepot(std::string assetBundleName_, std::shared_ptr<lantern::Bundle> assetBundle_)
      : assetBundleName(std::move(assetBundleName_)), assetBundle(std::move(assetBundle_)) {}
  virtual ~AssetDepot() = default;

  // Step task: loads the bundle asynchronously, waiting frame by frame;
  // raises ExceptionAssetBundleNull when it produced no bundle. Ends at once
  // when the depot is already valid. The caller keeps the depot alive.
  lantern::Task Initialize();
  // The pieces of Initialize: start the asynchronous load of the resolved
  // file (nothing to start when the depot is already valid), and take its
  // result, raising ExceptionAssetBundleNull when it produced no bundle.
  std::shared_ptr<lantern::AsyncResult<lantern::BundleOpenResult>> StartLoad() const;
  void FinishLoad(const lantern::BundleOpenResult& result);
  // Initialize run to completion at once.
  void InitializeNow();

  void Unload(bool unloadObjects_);
  const std::string& GetAssetBundleName() const { return assetBundleName; }
  const std::shared_ptr<lantern::Bundle>& GetAssetBundle() const { return assetBundle; }
  bool IsValid() const { return assetBundle && assetBundle->IsLoaded(); }
  // The built-in bundle folder joined with the name.
  std::string GetAssetBundlePath() const;
  // Bytes of the file at GetAssetBundlePath(), 0 when there is none.
  uint64_t GetAssetBundleSize() const;

  // The asset "Assets/Asset/<name>", or nothing (also when the depot holds no
  // live bundle). Untyped: the first kind that has an asset of that name.
  std::shared_ptr<lantern::Asset> GetAsset(std::string_view assetName_) const;
  template <class T>
  std::shared_ptr<T> GetAsset(std::string_view assetName_) const {
    if (!IsValid()) return nullptr;
    return std::dynamic_pointer_cast<T>(assetBundle->Load(FullName(assetName_), lantern::KindOf<T>()));
  }
  std::shared_ptr<lantern::TextAsset> GetTextAsset(std::string_view assetName_) const {
    return GetAsset<lantern::TextAsset>(assetName_);
  }
  // The asset as a screen object template with its component of kind T;
  // empty when either is missing.
  template <class T>
  AssetComponent<T> GetAssetComponent(std::string_view assetName_) const {
    auto t = GetAsset<lantern::TemplateAsset>(assetName_);
    if (!t || !TemplateHasComponent(*t, typeid(T))) return {};
    return AssetComponent<T>(std::move(t));
  }

  std::string assetBundleName;
  std::shared_ptr<lantern::Bundle> assetBundle;

 private:
  static std::string FullName(std::string_view assetName_) {
    return std::string(ContentPaths::asset) + "/" + std::string(assetName_);
  }
};

// Depots with a fixed bundle name. Only the sheet depot is created by the
// game; story chapters use a plain AssetDepot named by the chapter id.
#define LANTERN_NAMED_DEPOT(Class, bundle) \
  class Class : public AssetDepot {        \
   public:                                 \
    Class() : AssetDepot(bundle) {}        \
  };
LANTERN_NAMED_DEPOT(AssetDepotSheet, "sheet")
LANTERN_NAMED_DEPOT(AssetDepotChapter_9001, "chapter_9001")
LANTERN_NAMED_DEPOT(AssetDepotChapter_9002, "chapter_9002")
LANTERN_NAMED_DEPOT(AssetDepotCharacter, "character")
LANTERN_NAMED_DEPOT(AssetDepotScene_01, "scene_01")
LANTERN_NAMED_DEPOT(AssetDepotScene_02, "scene_02")
#undef LANTERN_NAMED_DEPOT
