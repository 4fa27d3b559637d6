/*
 * Adds the world components to the type registry, once per process.
 */
#include "engine/world/world_types.h"

#include "engine/scene/registry.h"
#include "engine/world/point_light.h"
#include "engine/world/sprite_renderer.h"

namespace lantern {

LANTERN_TYPE_EXTERN(PointLight2D)
LANTERN_TYPE_EXTERN(SpriteRenderer)

void RegisterWorldTypes() {
  // The static's initializer runs on the first call only.
  static const bool once = [] {
    LANTERN_ADD_TYPE(PointLight2D);
    LANTERN_ADD_TYPE(SpriteRenderer);
    return true;
  }();
  (void)once;
}

}  // namespace lantern
