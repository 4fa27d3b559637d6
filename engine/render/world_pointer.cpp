#include "engine/render/world_pointer.h"

#include <cmath>

#include "engine/render/sprite_source.h"
#include "engine/scene/world.h"
#include "engine/ui/enabled.h"
#include "engine/ui/hit_testing.h"

namespace lantern::render {

Rect SpriteCanvasRect(const Object* o, const SpriteRenderer& s) {
  Vec2 units = s.size;
  if (!s.sprite.empty())
    if (auto px = SpritePixelSize(s.sprite)) units = *px * (1.f / kSpritePixelsPerUnit);
  Vec3 scale = o->LossyScale();
  Vec2 c = Camera::WorldToCanvas(o->WorldPosition());
  float w = units.x * Camera::pixelsPerUnit * std::abs(scale.x);
  float h = units.y * Camera::pixelsPerUnit * std::abs(scale.y);
  return {c.x - w / 2, c.y - h / 2, w, h};
}

Object* WorldHitTest(Vec2 p) {
  // Sprites draw in sorting order, later ones in front within an order.
  Object* hit = nullptr;
  int order = 0;
  World::Get().ForEachActive([&](Object* o) {
    auto* s = EnabledComponent<SpriteRenderer>(o);
    if (!s || (hit && s->sortingOrder < order) || !PointerTarget(o)) return;
    if (SpriteCanvasRect(o, *s).Contains(p)) {
      hit = o;
      order = s->sortingOrder;
    }
  });
  return hit;
}

std::optional<Vec2> WorldTapPoint(const Object* o) {
  auto* s = EnabledComponent<SpriteRenderer>(o);
  if (!s) return std::nullopt;
  return SpriteCanvasRect(o, *s).Center();
}

void InstallWorldPointer() {
  worldHitTest = WorldHitTest;
  worldToCanvas = WorldTapPoint;
}

}  // namespace lantern::render
