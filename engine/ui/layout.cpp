#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace lantern {

namespace {

// An axis-aligned affine map: canvas = local * s + t.
struct Affine {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
  // This map after scaling by (kx, ky) about the local point c.
  Affine ScaledAbout(Vec2 c, float kx, float ky) const {
    // local' = (p - c) * k + c; canvas = local' * s + t
    return {sx * kx, sy * ky, (c.x - c.x * kx) * sx + tx, (c.y - c.y * ky) * sy + ty};
  }
};

struct Frame {
  Rect rect;   // the object's rectangle in its own frame, before its scale
  Affine map;  // from that frame to the canvas, the object's scale included
};

Frame Compute(const Object* o) {
  if (!o) return {{0, 0, kCanvasWidth, kCanvasHeight}, {}};
  Frame parent = o->parent() ? Compute(o->parent()) : Frame{{0, 0, kCanvasWidth, kCanvasHeight}, {}};
  const RectTransform& r = o->rect;
  if (!r.enabled) return parent;
  const Rect& p = parent.rect;
  float ax0 = p.x + p.w * r.anchorMin.x, ay0 = p.y + p.h * r.anchorMin.y;
  float ax1 = p.x + p.w * r.anchorMax.x, ay1 = p.y + p.h * r.anchorMax.y;
  float w = (ax1 - ax0) + r.sizeDelta.x, h = (ay1 - ay0) + r.sizeDelta.y;
  // The anchor reference point is where the pivot sits at position 0.
  float refx = ax0 + (ax1 - ax0) * r.pivot.x, refy = ay0 + (ay1 - ay0) * r.pivot.y;
  Vec2 pivot{refx + o->transform.localPosition.x, refy + o->transform.localPosition.y};
  Rect rect{pivot.x - w * r.pivot.x, pivot.y - h * r.pivot.y, w, h};
  const Vec3& s = o->transform.localScale;
  return {rect, parent.map.ScaledAbout(pivot, s.x, s.y)};
}

}  // namespace

Rect CanvasRect(const Object* o) {
  Frame f = Compute(o);
  Vec2 a = f.map.Apply({f.rect.x, f.rect.y});
  Vec2 b = f.map.Apply({f.rect.x + f.rect.w, f.rect.y + f.rect.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 CanvasPivot(const Object* o) {
  Frame f = Compute(o);
  if (!o || !o->rect.enabled) return CanvasRect(o).Center();
  return f.map.Apply({f.rect.x + f.rect.w * o->rect.pivot.x, f.rect.y + f.rect.h * o->rect.pivot.y});
}

Vec2 RectSize(const Object* o) {
  Frame f = Compute(o);
  return {f.rect.w, f.rect.h};
}

void SetSizeWithCurrentAnchors(Object* o, Axis axis, float size) {
  if (!o) return;
  Vec2 now = RectSize(o);
  o->rect.enabled = true;
  if (axis == Axis::Horizontal)
    o->rect.sizeDelta.x += size - now.x;
  else
    o->rect.sizeDelta.y += size - now.y;
}

void SetCanvasPosition(Object* o, Vec2 p) {
  if (!o || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
  Vec2 pivot = CanvasPivot(o);
  Vec3 s = o->parent() ? o->parent()->LossyScale() : Vec3(1, 1, 1);
  o->transform.localPosition.x += (p.x - pivot.x) / (s.x != 0 ? s.x : 1);
  o->transform.localPosition.y += (p.y - pivot.y) / (s.y != 0 ? s.y : 1);
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Rect SafeArea() {
  return safeAreaSource ? safeAreaSource() : Rect{0, 0, kCanvasWidth, kCanvasHeight};
}

}  // namespace lantern
