/*
 * Adjusts UI to the space it has: panels shift by the safe-area margin, a parent takes its fitted
 * child's size, and text shrinks or is cut to fit its rect. The text helpers share one fitting
 * routine that measures through the engine's measureText hook. Each fit restarts from the caller's
 * base size, not from the last shrunken one.
 */
#include "game/ui/layout_helpers.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "engine/ui/layout.h"
#include "engine/ui/utf8.h"

LANTERN_TYPE(SafeArea) {
  t.Field("isFixHight", &SafeArea::isFixHight);
  t.Field("isFixWidth", &SafeArea::isFixWidth);
}

LANTERN_TYPE(LinkParentSizeFitter) {
  t.Base<lantern::ContentSizeFitter>();
}

namespace {
bool Near(lantern::Vec2 a, lantern::Vec2 b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  // Compares the squared distance, so points closer than about 0.00001 count as equal.
  return dx * dx + dy * dy < 1e-10f;
}
}  // namespace

void SafeArea::Start() {
  if (isFixHight) FixHight();
  if (isFixWidth) FixWidth();
}

void SafeArea::FixHight() {
  lantern::Rect safe = lantern::SafeArea();
  if (safe.h >= lantern::kCanvasHeight) return;
  // Half the missing height: a safe area 80 units shorter than the canvas moves the panel by 40.
  // Panels with other anchors stay where they are.
  float d = (lantern::kCanvasHeight - safe.h) * 0.5f;
  lantern::Object* o = gameObject();
  if (Near(o->rect.anchorMax, {1, 1}))
    o->transform.localPosition.y -= d;
  else if (Near(o->rect.anchorMax, {0, 0}))
    o->transform.localPosition.y += d;
}

void SafeArea::FixWidth() {
  lantern::Rect safe = lantern::SafeArea();
  if (safe.w >= lantern::kCanvasWidth) return;
  float d = (lantern::kCanvasWidth - safe.w) * 0.5f;
  lantern::Object* o = gameObject();
  if (Near(o->rect.anchorMin, {0, 0}))
    o->transform.localPosition.x += d;
  else if (Near(o->rect.anchorMin, {1, 1}))
    o->transform.localPosition.x -= d;
}

void LinkParentSizeFitter::FitParent() {
  // The own fit runs first because the parent copies the size it produces.
  Fit();
  lantern::Object* parent = gameObject()->parent();
  if (!parent || !parent->rect.enabled) return;
  lantern::Vec2 own = lantern::RectSize(gameObject());
  lantern::Vec2 now = lantern::RectSize(parent);
  // Minimum and preferred size are one measure here (the content's size).
  if (horizontalFit != FitMode::Unconstrained && std::abs(now.x - own.x) > 0.01f)
    lantern::SetSizeWithCurrentAnchors(parent, lantern::Axis::Horizontal, own.x);
  if (verticalFit != FitMode::Unconstrained && std::abs(now.y - own.y) > 0.01f)
    lantern::SetSizeWithCurrentAnchors(parent, lantern::Axis::Vertical, own.y);
}

namespace {

// Steps the font down from `baseSize` until the text fits its rect (one line,
// or wrapped at the rect's width within its height), then cuts whole
// characters off the end until the rest and the ellipsis fit.
void FitText(lantern::Text& text, int baseSize, float minScale, bool wrapped) {
  text.fontSize = baseSize;
  if (!lantern::measureText) return;
  lantern::Vec2 box = lantern::RectSize(text.gameObject());
  // An empty rect would fit nothing, and the whole text would be cut away.
  if (box.x <= 0 || (wrapped && box.y <= 0)) return;
  auto fits = [&] {
    lantern::Vec2 size = lantern::measureText(text, wrapped ? box.x : 0);
    return size.x <= box.x && (!wrapped || size.y <= box.y);
  };
  // With base size 24 and scale 0.6 the floor is 14; it never drops below 1.
  int smallest = std::max(1, int(float(baseSize) * minScale));
  while (!fits() && text.fontSize > smallest) --text.fontSize;
  if (fits()) return;
  const std::string whole = text.text;
  // "Anna" is tried as "Ann…", "An…", "A…" and "…"; the lone ellipsis stays even if it does not
  // fit.
  for (size_t n = lantern::Utf8Length(whole); n-- > 0;) {
    text.text = lantern::Utf8Truncate(whole, n) + "\u2026";
    if (fits()) return;
  }
}

}  // namespace

void FitTextToWidth(lantern::Text& text, int baseSize, float minScale) {
  FitText(text, baseSize, minScale, false);
}

void FitTextToRect(lantern::Text& text, int baseSize, float minScale) {
  FitText(text, baseSize, minScale, true);
}

void SetTextInRect(lantern::Text& text, const std::string& s, int& baseSize) {
  // Must be read before the fitting below changes fontSize.
  if (baseSize == 0) baseSize = text.fontSize;
  text.text = s;
  FitTextToRect(text, baseSize);
}
