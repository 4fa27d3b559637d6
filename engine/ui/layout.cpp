#include "engine/ui/layout.h"

namespace lantern {

namespace {
// The rectangle before this object's own scale, and the scale to apply.
Rect Unscaled(const Object* o, Rect parent) {
  const RectTransform& r = o->rect;
  if (!r.enabled) return parent;
  float ax0 = parent.x + parent.w * r.anchorMin.x, ay0 = parent.y + parent.h * r.anchorMin.y;
  float ax1 = parent.x + parent.w * r.anchorMax.x, ay1 = parent.y + parent.h * r.anchorMax.y;
  float w = (ax1 - ax0) + r.sizeDelta.x, h = (ay1 - ay0) + r.sizeDelta.y;
  // The anchor reference point is where the pivot sits at position 0.
  float refx = ax0 + (ax1 - ax0) * r.pivot.x, refy = ay0 + (ay1 - ay0) * r.pivot.y;
  float px = refx + o->transform.localPosition.x, py = refy + o->transform.localPosition.y;
  return {px - w * r.pivot.x, py - h * r.pivot.y, w, h};
}
}  // namespace

Rect CanvasRect(const Object* o) {
  if (!o) return {0, 0, kCanvasWidth, kCanvasHeight};
  Rect parent = o->parent() ? CanvasRect(o->parent()) : Rect{0, 0, kCanvasWidth, kCanvasHeight};
  Rect r = Unscaled(o, parent);
  const Vec3& s = o->transform.localScale;
  if (o->rect.enabled && (s.x != 1 || s.y != 1)) {
    float pvx = r.x + r.w * o->rect.pivot.x, pvy = r.y + r.h * o->rect.pivot.y;
    r = {pvx - (pvx - r.x) * s.x, pvy - (pvy - r.y) * s.y, r.w * s.x, r.h * s.y};
  }
  return r;
}

Vec2 CanvasPivot(const Object* o) {
  Rect r = CanvasRect(o);
  if (!o || !o->rect.enabled) return r.Center();
  return {r.x + r.w * o->rect.pivot.x, r.y + r.h * o->rect.pivot.y};
}

}  // namespace lantern
