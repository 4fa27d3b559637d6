/*
 * Fetches sprite pixels by name through the SpriteSource hook, rejects malformed ones and
 * remembers each name's size. FetchSprite records the outcome of each lookup, and SpritePixelSize
 * answers from that record, fetching only for a name not yet in it. The record empties itself on
 * the first use after SpriteGeneration has changed.
 */
#include "engine/render/sprite_source.h"

#include <set>
#include <unordered_map>

#include "engine/assets/bundle.h"
#include "engine/log/log.h"

namespace lantern {

namespace {
std::set<std::string>& Warned() {
  static std::set<std::string> w;
  return w;
}
uint64_t source_changes = 0;
std::unordered_map<std::string, std::optional<Vec2>>& Sizes() {
  static std::unordered_map<std::string, std::optional<Vec2>> s;
  static uint64_t seen = 0;
  if (seen != SpriteGeneration()) {
    seen = SpriteGeneration();
    s.clear();
  }
  return s;
}
}  // namespace

uint64_t SpriteGeneration() {
  return source_changes + Bundle::Generation();
}

std::optional<SpritePixels> FetchSprite(const std::string& name) {
  std::optional<SpritePixels> px;
  if (SpriteSource) px = SpriteSource(name);
  // A 2 by 3 picture must bring exactly 24 bytes.
  if (px && (px->width <= 0 || px->height <= 0 || px->width > 8192 || px->height > 8192 ||
             px->rgba.size() != size_t(px->width) * size_t(px->height) * 4)) {
    Log::Warning("Sprite " + name + " has bad pixel data");
    px.reset();
  }
  if (!px && Warned().insert(name).second) Log::Warning("Sprite not found: " + name);
  Sizes()[name] = px ? std::optional<Vec2>(Vec2(float(px->width), float(px->height))) : std::nullopt;
  return px;
}

std::optional<Vec2> SpritePixelSize(const std::string& name) {
  auto it = Sizes().find(name);
  // A stored nullopt is a hit too, so a missing sprite is not fetched again for its size.
  if (it != Sizes().end()) return it->second;
  FetchSprite(name);
  return Sizes()[name];
}

void ForgetSprites() {
  Warned().clear();
  Sizes().clear();
  ++source_changes;
}

}  // namespace lantern
