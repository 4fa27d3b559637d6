/*
 * Registers the sprite component and converts between world units and canvas pixels.
 */
#include "engine/world/sprite_renderer.h"

#include "engine/scene/registry.h"
#include "engine/ui/layout.h"

namespace lantern {

LANTERN_TYPE(SpriteRenderer) {
  t.Field("sprite", &SpriteRenderer::sprite);
  t.Field("color", &SpriteRenderer::color);
  t.Field("sortingOrder", &SpriteRenderer::sortingOrder);
  t.Field("size", &SpriteRenderer::size);
}

// With the default camera, world x = 2 lies 200 pixels right of the canvas centre.
Vec2 Camera::WorldToCanvas(Vec3 w) {
  return {kCanvasWidth / 2 + (w.x - position.x) * pixelsPerUnit,
          kCanvasHeight / 2 + (w.y - position.y) * pixelsPerUnit};
}

// The inverse, except that depth is lost: z comes back as 0.
Vec3 Camera::CanvasToWorld(Vec2 c) {
  return {position.x + (c.x - kCanvasWidth / 2) / pixelsPerUnit,
          position.y + (c.y - kCanvasHeight / 2) / pixelsPerUnit, 0};
}

}  // namespace lantern
