// Rect layout on the canvas: where a UI object's rectangle lies, from its
// anchors, pivot, size, position and scale inside its parent's rectangle.
// Canvas coordinates: origin at the bottom left, y up, in reference pixels
// (1080 x 1920).
#pragma once

#include <functional>

#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace lantern {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;

// The part two rectangles share (of zero size when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);

// The object's rectangle on the canvas (scales of it and its parents
// applied). An object without a rect fills its parent's rectangle; a root
// fills the canvas.
Rect CanvasRect(const Object* o);
// The canvas position of the object's pivot.
Vec2 CanvasPivot(const Object* o);
// The object's own width and height (its scale left out).
Vec2 RectSize(const Object* o);
// Moves a UI object so that its pivot lies at canvas point `p` (the inverse
// of CanvasPivot): panels that follow a figure's screen point.
void SetCanvasPosition(Object* o, Vec2 p);
enum class Axis { Horizontal, Vertical };
// Sets the size along one axis to `size`, whatever the anchors stretch.
void SetSizeWithCurrentAnchors(Object* o, Axis axis, float size);

// The screen in canvas units and the part of it that is safe from notches
// and rounded corners; the window layer sets these (default: all of it).
inline std::function<Rect()> safeAreaSource;
Rect SafeArea();

}  // namespace lantern
