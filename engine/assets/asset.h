// The kinds of asset a bundle or the built-in resources hand out. Assets are
// shared values: a screen may keep one after the bundle it came from is gone.
// Unloading a bundle "with its objects" marks every asset taken from it as
// destroyed, which holders detect through alive().
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lantern {

enum class AssetKind { Text, Sprite, Atlas, Template, Skeleton };

class Asset {
 public:
  explicit Asset(std::string name) : name_(std::move(name)) {}
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  const std::string& name() const { return name_; }
  // False once the asset has been destroyed (by an unload with objects, or
  // by Destroy()). The memory stays valid while anyone holds the pointer.
  bool alive() const { return alive_.load(std::memory_order_acquire); }
  void Destroy() { alive_.store(false, std::memory_order_release); }

 private:
  std::string name_;
  std::atomic<bool> alive_{true};
};

// True when the pointer holds an asset that has not been destroyed.
inline bool IsAlive(const std::shared_ptr<const Asset>& a) {
  return a && a->alive();
}

// A text file (.json, .txt): sheets, chapters. The text is its own, or lies
// in bytes it keeps alive (a bundle's mapped file), which copies nothing.
class TextAsset : public Asset {
 public:
  TextAsset(std::string name, std::string text)
      : Asset(std::move(name)), own_(std::move(text)), text_(own_) {}
  TextAsset(std::string name, std::string_view text, std::shared_ptr<const void> holder)
      : Asset(std::move(name)), holder_(std::move(holder)), text_(text) {}
  std::string_view text() const { return text_; }
  size_t size() const { return text_.size(); }

 private:
  std::string own_;
  std::shared_ptr<const void> holder_;
  std::string_view text_;
};

// An RGBA image, 8 bits per channel, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

class Sprite : public Asset {
 public:
  Sprite(std::string name, RgbaImage image) : Asset(std::move(name)), image_(std::move(image)) {}
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const std::vector<uint8_t>& pixels() const { return image_.rgba; }
  const RgbaImage& image() const { return image_; }

 private:
  RgbaImage image_;
};

// A sheet of named sprites cut from one picture. The atlas document
// (<name>.atlas) lists {"name", "x", "y", "w", "h"} rects of <name>.png.
class SpriteAtlas : public Asset {
 public:
  SpriteAtlas(std::string name, std::map<std::string, std::shared_ptr<Sprite>> sprites)
      : Asset(std::move(name)), sprites_(std::move(sprites)) {}
  // The sprite of that name, or nullptr.
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  const std::map<std::string, std::shared_ptr<Sprite>>& sprites() const { return sprites_; }

 private:
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

// A template (.prefab) or skeleton (.skel): a JSON document kept as text; the
// scene and skeleton modules read it.
class TemplateAsset : public TextAsset {
 public:
  using TextAsset::TextAsset;
};
class SkeletonAsset : public TextAsset {
 public:
  using TextAsset::TextAsset;
};

template <AssetKind K>
struct AssetType;
template <>
struct AssetType<AssetKind::Text> {
  using type = TextAsset;
};
template <>
struct AssetType<AssetKind::Sprite> {
  using type = Sprite;
};
template <>
struct AssetType<AssetKind::Atlas> {
  using type = SpriteAtlas;
};
template <>
struct AssetType<AssetKind::Template> {
  using type = TemplateAsset;
};
template <>
struct AssetType<AssetKind::Skeleton> {
  using type = SkeletonAsset;
};

// The kind of an asset type, for typed lookups.
template <class T>
constexpr AssetKind KindOf() {
  if constexpr (std::is_same_v<T, Sprite>)
    return AssetKind::Sprite;
  else if constexpr (std::is_same_v<T, SpriteAtlas>)
    return AssetKind::Atlas;
  else if constexpr (std::is_same_v<T, TemplateAsset>)
    return AssetKind::Template;
  else if constexpr (std::is_same_v<T, SkeletonAsset>)
    return AssetKind::Skeleton;
  else
    return AssetKind::Text;
}

// The file extension of each kind inside a bundle or resource folder. Text
// assets are named with their extension (".json" or ".txt").
const char* AssetExtension(AssetKind kind);

}  // namespace lantern
