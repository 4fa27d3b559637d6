// Registration of the rectangular clipping mask and the clip it makes.
#include "engine/ui/rect_mask.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "engine/ui/enabled.h"

namespace lantern {

// Intersects the canvas with the rectangles of an object's masking ancestors, and tests points
// against the result.
LANTERN_TYPE(RectMask) {}

bool MaskClip(const Object* o, Rect* clip, bool* clipped) {
  *clipped = false;
  Rect r{0, 0, kCanvasWidth, kCanvasHeight};
  for (const Object* p = o ? o->parent() : nullptr; p; p = p->parent()) {
    if (EnabledComponent<RectMask>(p)) {
      r = Intersect(r, CanvasRect(p));
      *clipped = true;
    }
  }
  *clip = r;
  // Masks that merely touch share zero area and so leave nothing; without a mask the answer is
  // true.
  return !*clipped || (r.w > 0 && r.h > 0);
}

bool InsideMasks(const Object* o, Vec2 p) {
  Rect clip;
  bool clipped = false;
  return MaskClip(o, &clip, &clipped) && (!clipped || clip.Contains(p));
}

}  // namespace lantern
