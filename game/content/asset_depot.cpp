/*
 * Opens one bundle by name and finds assets in it. Initialize waits across frames on the result of
 * StartLoad, while InitializeNow opens the file at once; both end in FinishLoad, so either raises
 * the same exception when no bundle results.
 */
#include "game/content/asset_depot.h"

#include "engine/assets/asset_folders.h"
#include "game/base/content_exceptions.h"

std::shared_ptr<lantern::AsyncResult<lantern::BundleOpenResult>> AssetDepot::StartLoad() const {
  if (IsValid()) return lantern::AsyncResult<lantern::BundleOpenResult>::Ready({assetBundle, {}});
  // The name becomes part of a file path, so an unsafe one yields a failed result before any path
  // is resolved.
  if (!lantern::IsSafeRelativeName(assetBundleName)) {
    return lantern::AsyncResult<lantern::BundleOpenResult>::Ready(
        {nullptr, "bad bundle name " + assetBundleName});
  }
  return lantern::Bundle::OpenAsync(lantern::ResolveBundleFile(assetBundleName));
}

void AssetDepot::FinishLoad(const lantern::BundleOpenResult& result) {
  // Throws before the assignment, so a failed load leaves the old handle unchanged.
  if (!result.ok()) throw ExceptionAssetBundleNull(assetBundleName);
  assetBundle = result.bundle;
}

lantern::Task AssetDepot::Initialize() {
  if (IsValid()) co_return;
  auto load = StartLoad();
  while (!load->done()) co_await lantern::NextFrame();
  FinishLoad(load->result());
}

void AssetDepot::InitializeNow() {
  if (IsValid()) return;
  if (!lantern::IsSafeRelativeName(assetBundleName)) throw ExceptionAssetBundleNull(assetBundleName);
  FinishLoad(lantern::Bundle::Open(lantern::ResolveBundleFile(assetBundleName)));
}

void AssetDepot::Unload(bool unloadObjects_) {
  if (IsValid()) assetBundle->Unload(unloadObjects_);
  // Also drops a handle whose bundle was already unloaded elsewhere.
  assetBundle.reset();
}

std::string AssetDepot::GetAssetBundlePath() const {
  return lantern::AssetFolders::BuiltinBundles() + "/" + assetBundleName;
}

uint64_t AssetDepot::GetAssetBundleSize() const {
  return lantern::FileSize(GetAssetBundlePath());
}

std::shared_ptr<lantern::Asset> AssetDepot::GetAsset(std::string_view assetName_) const {
  if (!IsValid()) return nullptr;
  // The order decides between assets that share a name: a text wins over a sprite.
  for (auto kind : {lantern::AssetKind::Text, lantern::AssetKind::Sprite, lantern::AssetKind::Atlas,
                    lantern::AssetKind::Template, lantern::AssetKind::Skeleton}) {
    if (auto a = assetBundle->Load(FullName(assetName_), kind)) return a;
  }
  return nullptr;
}
