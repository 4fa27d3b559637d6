// Hit testing of canvas points, pointer dispatch and the driver's reachability test.

#include "engine/ui/hit_testing.h"

#include <vector>

#include "engine/loop/driver.h"
#include "engine/scene/world.h"
#include "engine/ui/blocker.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_mask.h"

namespace lantern {

namespace {

bool RaycastsAllowed(const Object* o) {
  for (; o; o = o->parent()) {
    for (auto& c : o->components()) {
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled() && !g->blocksRaycasts)
        return false;
    }
  }
  return true;
}

std::vector<PointerHandler*> HandlersOf(Object* o) {
  std::vector<PointerHandler*> out;
  if (!o) return out;
  for (auto& c : o->components()) {
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
  }
  return out;
}

// Calls `fn` on each handler while the object lives (a handler may destroy it).
template <class Fn>
void Deliver(Object* o, Fn fn) {
  Ref<Object> alive(o);
  for (PointerHandler* h : HandlersOf(o)) {
    if (!alive) return;
    fn(h);
  }
}

Ref<Object>& Pressed() {
  static Ref<Object> p;
  return p;
}

// Blockers and raycast graphics in draw order; `fn` returns the topmost.
Object* Topmost(const std::function<bool(Object*, const Graphic*)>& hits) {
  Object* hit = nullptr;
  World::Get().ForEachActive([&](Object* o) {
    for (auto& c : o->components()) {
      auto* g = dynamic_cast<const Graphic*>(c.get());
      if (!g || !g->raycastTarget || !c->isActiveAndEnabled()) continue;
      if (hits(o, g) && RaycastsAllowed(o)) {
        hit = o;
        break;
      }
    }
  });
  return hit;
}

}  // namespace

PointerState& PointerState::Get() {
  static PointerState s;
  return s;
}

// False when a mask above the object leaves the point outside.
bool InsideMasks(const Object* o, Vec2 p) {
  for (const Object* a = o->parent(); a; a = a->parent()) {
    auto* m = a->GetComponent<RectMask>();
    if (m && m->enabled() && !CanvasRect(a).Contains(p)) return false;
  }
  return true;
}

Object* HitTest(Vec2 p) {
  Object* ui = Topmost([&](Object* o, const Graphic* g) {
    if (dynamic_cast<const FullScreenBlocker*>(g)) return true;
    return o->rect.enabled && CanvasRect(o).Contains(p) && InsideMasks(o, p);
  });
  if (ui || !worldHitTest) return ui;
  return worldHitTest(p);
}

Object* PointerTarget(Object* hit) {
  for (Object* o = hit; o; o = o->parent())
    if (!HandlersOf(o).empty()) return o;
  return nullptr;
}

bool Reachable(Object* o) {
  if (!o || !o->activeInHierarchy()) return false;
  if (!o->rect.enabled) {
    if (auto at = worldToCanvas ? worldToCanvas(o) : std::nullopt) {
      Object* hit = HitTest(*at);
      return hit && (hit == o || hit->IsChildOf(o));
    }
    return !Topmost(
        [](Object*, const Graphic* g) { return dynamic_cast<const FullScreenBlocker*>(g) != nullptr; });
  }
  Object* hit = HitTest(CanvasRect(o).Center());
  return hit && (hit == o || hit->IsChildOf(o));
}

void DispatchPointer(PointerPhase phase, Vec2 p) {
  PointerState& st = PointerState::Get();
  st.position = p;
  if (phase == PointerPhase::Down) {
    st.activeTouches = 1;
    st.downThisFrame = true;
    Object* target = PointerTarget(HitTest(p));
    Pressed().Reset(target);
    Deliver(target, [](PointerHandler* h) { h->OnPointerDown(); });
    return;
  }
  st.activeTouches = 0;
  Object* pressed = Pressed().get();
  Pressed().Reset();
  if (!pressed) return;
  Ref<Object> alive(pressed);
  Deliver(pressed, [](PointerHandler* h) { h->OnPointerUp(); });
  if (alive && PointerTarget(HitTest(p)) == pressed)
    Deliver(pressed, [](PointerHandler* h) { h->OnPointerClick(); });
}

void InstallReachability() {
  Driver::reachable = [](Object* o) { return Reachable(o); };
}

}  // namespace lantern
