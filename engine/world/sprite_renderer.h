// 2D world objects: a sprite drawn at the object's world position under the
// main orthographic camera, ordered by its sorting value (higher in front).
#pragma once

#include <string>

#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace lantern {

class SpriteRenderer : public Component {
 public:
  std::string sprite;  // by name; none draws a rectangle of `size` in `color`
  Color color = Color::White();
  int sortingOrder = 0;
  Vec2 size{1, 1};  // world units, used when there is no sprite
};

// The main camera: orthographic, looking at `position`, with `pixelsPerUnit`
// canvas pixels for one world unit; the camera's position is the canvas centre.
struct Camera {
  static inline Vec2 position{0, 0};
  static inline float pixelsPerUnit = 100;
  static Vec2 WorldToCanvas(Vec3 world);
  static Vec3 CanvasToWorld(Vec2 canvas);
};

// Pixels of a sprite picture for one world unit.
constexpr float kSpritePixelsPerUnit = 100;

}  // namespace lantern
