/*
 * Registers SkeletonAnimation once per process, through a local static whose initialiser runs on
 * the first call only.
 */
#include "engine/skeleton/skeleton_types.h"

#include "engine/scene/registry.h"
#include "engine/skeleton/skeleton_animation.h"

namespace lantern {

LANTERN_TYPE_EXTERN(SkeletonAnimation)

void RegisterSkeletonTypes() {
  static const bool once = [] {
    LANTERN_ADD_TYPE(SkeletonAnimation);
    return true;
  }();
  (void)once;
}

}  // namespace lantern
