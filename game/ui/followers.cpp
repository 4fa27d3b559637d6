/*
 * Three small components: two reapply a screen position or a sibling order on every fixed update,
 * and one gathers positions only when Reset is called.
 */
#include "game/ui/followers.h"

#include <functional>

#include "engine/scene/registry.h"
#include "engine/ui/layout.h"
#include "engine/world/sprite_renderer.h"

LANTERN_TYPE(FollowTarget) {
  t.Field("Target", &FollowTarget::Target);
}

LANTERN_TYPE(SetMeFirst) {}

LANTERN_TYPE(GetDotPos) {
  t.Field("pos", &GetDotPos::pos);
  t.Method("Reset", &GetDotPos::Reset);
}

void FollowTarget::FixedUpdate() {
  lantern::Object* target = Target.get();
  if (!target) return;
  lantern::SetCanvasPosition(gameObject(), lantern::Camera::WorldToCanvas(target->WorldPosition()));
}

void SetMeFirst::FixedUpdate() {
  // Our canvas has one drawing layer, so there is no layer sorting to turn off.
  if (gameObject()->parent() && gameObject()->GetSiblingIndex() != 0) gameObject()->SetAsFirstSibling();
}

void GetDotPos::Reset() {
  pos.clear();
  // Depth first, parent before children: A with children B and C, where B holds D, gives A, B, D,
  // C.
  std::function<void(const lantern::Object*)> walk = [&](const lantern::Object* o) {
    lantern::Vec3 p = o->WorldPosition();
    pos.push_back({p.x, p.y});
    for (auto& c : o->children()) walk(c.get());
  };
  walk(gameObject());
}
