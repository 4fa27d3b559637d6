/*
 * Works out the canvas rectangle of a world object from its sprite or skeleton, and uses it both
 * to find the object under a point and to give a point to tap on it. The UI layer reaches these
 * functions through two hooks, which stay unset by this code until InstallWorldPointer runs.
 */
#include "engine/render/world_pointer.h"

#include <cmath>

#include "engine/render/sprite_source.h"
#include "engine/scene/world.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/enabled.h"
#include "engine/ui/hit_testing.h"

namespace lantern::render {

Rect SpriteCanvasRect(const Object* o, const SpriteRenderer& s) {
  Vec2 units = s.size;
  if (!s.sprite.empty())
    if (auto px = SpritePixelSize(s.sprite)) units = *px * (1.f / kSpritePixelsPerUnit);
  Vec3 scale = o->LossyScale();
  Vec2 c = Camera::WorldToCanvas(o->WorldPosition());
  // A negative scale mirrors the picture, so its sign is dropped to keep the size positive: 2
  // units at 100 pixels per unit and scale -0.5 give a width of 100.
  float w = units.x * Camera::pixelsPerUnit * std::abs(scale.x);
  float h = units.y * Camera::pixelsPerUnit * std::abs(scale.y);
  return {c.x - w / 2, c.y - h / 2, w, h};
}

namespace {
// Where a world object takes taps and its sorting order: its sprite, or its
// skeleton's bounds.
std::optional<std::pair<Rect, int>> WorldShape(const Object* o) {
  if (auto* s = EnabledComponent<SpriteRenderer>(o))
    return std::pair{SpriteCanvasRect(o, *s), s->sortingOrder};
  if (auto* k = EnabledComponent<SkeletonAnimation>(o); k && k->skeleton())
    return std::pair{k->CanvasBounds(), k->sortingOrder};
  return std::nullopt;
}
}  // namespace

Object* WorldHitTest(Vec2 p) {
  // World objects draw in sorting order, later ones in front within an order.
  Object* hit = nullptr;
  int order = 0;
  World::Get().ForEachActive([&](Object* o) {
    auto shape = WorldShape(o);
    // Equal orders pass, so the later object wins a tie. Objects without a pointer target are
    // skipped and do not block those behind them.
    if (!shape || (hit && shape->second < order) || !PointerTarget(o)) return;
    if (shape->first.Contains(p)) {
      hit = o;
      order = shape->second;
    }
  });
  return hit;
}

std::optional<Vec2> WorldTapPoint(const Object* o) {
  auto shape = WorldShape(o);
  if (!shape) return std::nullopt;
  return shape->first.Center();
}

void InstallWorldPointer() {
  worldHitTest = WorldHitTest;
  worldToCanvas = WorldTapPoint;
}

}  // namespace lantern::render
