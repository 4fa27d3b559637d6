// Where sprite pictures come from: one function from a sprite name to its
// RGBA pixels (the asset layer sets it to look in bundles and atlases).
// Without it, or for an unknown name, a drawing falls back to a rectangle in
// its colour.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/math.h"

namespace lantern {

struct SpritePixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

using SpriteSourceFn = std::function<std::optional<SpritePixels>(const std::string& name)>;
inline SpriteSourceFn SpriteSource;

// Looks a sprite up through SpriteSource, checking its size; warns once per
// missing name.
std::optional<SpritePixels> FetchSprite(const std::string& name);
// The pixel size of a sprite (cached by name), or nothing when it is missing.
std::optional<Vec2> SpritePixelSize(const std::string& name);
// Forgets the cached sizes and warnings (the source changed).
void ForgetSprites();
// Changes whenever what a sprite name stands for may have changed: the source
// was replaced (ForgetSprites) or a bundle was loaded or unloaded. Whatever
// keeps pictures by name (sizes here, textures in the renderer) drops them
// when it changes, so a picture looked up before its bundle was there, or
// from a bundle since replaced, is looked up again.
uint64_t SpriteGeneration();

}  // namespace lantern
