// World sprites on the canvas, for drawing and for taps: where a sprite lies
// under the main camera, and the UI layer's world hooks (which world object
// a canvas point hits, where a tap on a world object lands), so the window's
// pointer and the script driver reach world objects the way they reach UI.
#pragma once

#include <optional>

#include "engine/scene/object.h"
#include "engine/ui/layout.h"
#include "engine/world/sprite_renderer.h"

namespace lantern::render {

// Where a world sprite lies on the canvas: its picture's size (or `size`
// without one) at the object's world position, scaled.
Rect SpriteCanvasRect(const Object* o, const SpriteRenderer& s);
// The front-most enabled sprite at canvas point `p` that takes taps (it or
// an object above it has a pointer handler), or null.
Object* WorldHitTest(Vec2 p);
// The canvas centre of the object's enabled sprite; none without one.
std::optional<Vec2> WorldTapPoint(const Object* o);
// Sets the UI layer's worldHitTest and worldToCanvas hooks to the above.
void InstallWorldPointer();

}  // namespace lantern::render
