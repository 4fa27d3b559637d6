// A rectangular clipping mask: the children of its object are drawn, and
// take taps, only inside its rectangle.
#pragma once

#include "engine/scene/object.h"
#include "engine/ui/layout.h"

namespace lantern {

class RectMask : public Component {};

// The rectangle the enabled masks above `o` clip it to (`*clipped` false and
// the whole canvas when there are none); false when they leave nothing.
bool MaskClip(const Object* o, Rect* clip, bool* clipped);
// Whether the masks above `o` leave the canvas point `p` visible.
bool InsideMasks(const Object* o, Vec2 p);

}  // namespace lantern
