// Content bundles: zip archives whose entries sit under "Assets/Asset/". An
// asset is asked for by its name below that folder and its kind; the kind
// gives the extension (see AssetExtension). Loaded assets are shared values
// that may outlive their bundle; unloading "with objects" destroys them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/async_result.h"
#include "engine/assets/read_file.h"

struct zip;
struct zip_stat;

namespace lantern {

class Bundle;

struct BundleOpenResult {
  std::shared_ptr<Bundle> bundle;
  std::string error;  // empty on success
  bool ok() const { return bundle != nullptr; }
};

// Largest single entry we read, so a hostile archive cannot exhaust memory.
constexpr size_t kMaxBundleEntryBytes = size_t{512} << 20;
// The folder every asset sits under inside a bundle.
inline constexpr std::string_view kBundleAssetRoot = "Assets/Asset/";

class Bundle : public std::enable_shared_from_this<Bundle> {
 public:
  // Opens the archive at `path` (read whole into memory). A missing file and
  // a file that is not a valid archive fail alike, with an error text.
  static BundleOpenResult Open(const std::string& path);
  // Opens an archive held in memory; `name` is the bundle name. With
  // `libzipOnly` every entry is read through libzip, as an archive that the
  // bundle's own directory reader leaves to it is (for tests).
  static BundleOpenResult OpenMemory(std::string name, std::string bytes, bool libzipOnly = false);
  // Open on a worker thread; poll done() once a frame.
  static std::shared_ptr<AsyncResult<BundleOpenResult>> OpenAsync(const std::string& path);

  // One entry of the archive's central directory: where its data lies and
  // how it is packed; offset npos when it is not read from the directory.
  struct Span {
    std::string_view name;
    size_t offset = std::string_view::npos;
    size_t packed = 0;  // bytes in the archive
    size_t size = 0;    // bytes once read
    uint32_t crc = 0;
    uint32_t method = 0;  // 0 stored, 8 deflated
  };

  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& name() const { return name_; }
  // Whether the archive is read through libzip rather than from its
  // directory alone (for tests).
  bool ReadsThroughLibzip() const;
  // False once the bundle has been unloaded; it then hands out nothing.
  bool IsLoaded() const;
  // Entry names below "Assets/Asset/", in archive order.
  std::vector<std::string> AssetNames() const;
  bool Contains(std::string_view name, AssetKind kind) const;

  // Synchronous loads; nullptr when absent, undecodable or unloaded. Asking
  // twice for a live asset gives the same object.
  std::shared_ptr<TextAsset> LoadText(std::string_view name);
  std::shared_ptr<Sprite> LoadSprite(std::string_view name);
  std::shared_ptr<SpriteAtlas> LoadAtlas(std::string_view name);
  std::shared_ptr<TemplateAsset> LoadTemplate(std::string_view name);
  std::shared_ptr<SkeletonAsset> LoadSkeleton(std::string_view name);
  std::shared_ptr<Asset> Load(std::string_view name, AssetKind kind);
  // Every PNG of the bundle as a sprite named by its file name.
  std::vector<std::shared_ptr<Sprite>> LoadAllSprites();
  // Reading and decoding on a worker thread.
  std::shared_ptr<AsyncResult<std::shared_ptr<Asset>>> LoadAsync(std::string_view name, AssetKind kind);

  // Releases the archive. With `unloadObjects` every asset already taken
  // from it is destroyed too; without, those stay alive.
  void Unload(bool unloadObjects);
  // Unloads every bundle of the process.
  static void UnloadAll(bool unloadObjects);
  static std::vector<std::shared_ptr<Bundle>> LoadedBundles();
  // A number that changes whenever a bundle is loaded or unloaded, so that
  // what was looked up in the loaded bundles can tell it is out of date.
  static uint64_t Generation();

 private:
  Bundle(std::string name, std::string bytes);
  Bundle(std::string name, FileBytes file);
  // Opens the archive in the bytes a new bundle holds.
  static BundleOpenResult OpenHeld(std::shared_ptr<Bundle> b, bool libzipOnly = false);
  // Finds the archive entry of an asset; empty when none.
  std::string EntryFor(std::string_view name, AssetKind kind) const;
  // An entry's bytes where they lie, and what keeps them there.
  struct InPlace {
    std::string_view bytes;
    std::shared_ptr<const void> holder;
  };
  // Copies an entry's bytes into `out`; with `inPlace`, a stored entry is
  // not copied but found in place (inPlace->holder set) after its checksum
  // is checked.
  bool ReadEntry(const std::string& entry, std::string& out, InPlace* inPlace = nullptr);
  // The checked bytes of stored entry `index` in place, or empty.
  std::string_view StoredBytes(size_t index, const zip_stat& st) const;
  // The bytes of a stored entry where they lie once its checksum matches,
  // or empty.
  std::string_view CheckedInPlace(const Span& span) const;
  // Reads entry `index` from the directory read at open, without libzip.
  bool ReadFromDirectory(size_t index, std::string& out, InPlace* inPlace);
  std::shared_ptr<Asset> Decode(const std::string& entry, std::string_view name, AssetKind kind);

  std::string name_;
  // The archive's bytes (a mapped file, or bytes handed over in memory),
  // shared with the text assets that lie in them.
  std::shared_ptr<const void> bytes_;
  std::string_view data_;
  // By entry index; empty when unread. With every entry read from it (no
  // archive_), it is the bundle's whole directory.
  std::vector<Span> spans_;
  // libzip's view, for archives the directory reader leaves to it.
  zip* archive_ = nullptr;
  bool loaded_ = false;
  mutable std::mutex mu_;
  std::unordered_map<std::string, size_t> entries_;  // full entry name -> index
  std::vector<std::string> order_;                   // entry names in archive order
  std::unordered_map<std::string, std::weak_ptr<Asset>> cache_;
  std::vector<std::weak_ptr<Asset>> taken_;  // everything handed out, for unload
};

}  // namespace lantern
