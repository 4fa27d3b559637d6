// Hit testing of canvas points, pointer dispatch and the driver's reachability test.

#include "engine/ui/hit_testing.h"

#include <cmath>

#include "engine/loop/driver.h"
#include "engine/scene/world.h"
#include "engine/ui/blocker.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"

namespace lantern {

namespace {

// Calls `fn` on each handler while the object lives (a handler may destroy it).
template <class Fn>
void Deliver(Object* o, Fn fn) {
  Ref<Object> alive(o);
  for (PointerHandler* h : PointerHandlersOf(o)) {
    if (!alive) return;
    fn(h);
  }
}

Ref<Object>& Pressed() {
  static Ref<Object> p;
  return p;
}

// The scroll area a press landed in, and whether the pointer has moved far
// enough since the press to be a drag (a drag is no tap).
struct DragState {
  Ref<ScrollRect> area;
  Vec2 start;
  bool dragging = false;
};
DragState& Drag() {
  static DragState d;
  return d;
}
constexpr float kDragThreshold = 10;

ScrollRect* ScrollAreaAbove(Object* hit) {
  for (Object* o = hit; o; o = o->parent())
    if (auto* s = o->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Blockers and raycast graphics in draw order; the last one `hits` accepts.
Object* Topmost(const std::function<bool(Object*, const Graphic*)>& hits) {
  Object* hit = nullptr;
  World::Get().ForEachActive([&](Object* o) {
    for (auto& c : o->components()) {
      auto* g = dynamic_cast<const Graphic*>(c.get());
      if (!g || !g->raycastTarget || !c->isActiveAndEnabled()) continue;
      if (hits(o, g) && BlocksRaycastsInHierarchy(o)) {
        hit = o;
        break;
      }
    }
  });
  return hit;
}

// A press on `target`: a focused field loses the focus to anything else.
void Press(Object* target, Vec2 p) {
  PointerState& st = PointerState::Get();
  st.position = p;
  st.activeTouches = 1;
  st.downThisFrame = true;
  if (InputField* f = InputField::focused(); f && f->gameObject() != target) f->EndEdit();
  Pressed().Reset(target);
  Drag() = {};
  Drag().start = p;
  Deliver(target, [](PointerHandler* h) { h->OnPointerDown(); });
}

// A release: the pressed object, if it still lives, gets Up, then Click when
// `clicks` says the release counts as one.
void Release(Vec2 p, const std::function<bool(Object*)>& clicks) {
  PointerState& st = PointerState::Get();
  st.position = p;
  st.activeTouches = 0;
  Object* pressed = Pressed().get();
  Pressed().Reset();
  bool dragged = Drag().dragging;
  Drag() = {};
  if (!pressed) return;
  Ref<Object> alive(pressed);
  Deliver(pressed, [](PointerHandler* h) { h->OnPointerUp(); });
  if (alive && !dragged && clicks(pressed)) {
    if (onPointerClick) onPointerClick(pressed);
    if (alive) Deliver(pressed, [](PointerHandler* h) { h->OnPointerClick(); });
  }
}

}  // namespace

PointerState& PointerState::Get() {
  static PointerState s;
  return s;
}

void PointerState::Reset() {
  Get() = PointerState();
  Pressed().Reset();
  Drag() = DragState();
}

std::vector<PointerHandler*> PointerHandlersOf(Object* o) {
  std::vector<PointerHandler*> out;
  if (!o) return out;
  for (auto& c : o->components()) {
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
  }
  return out;
}

Object* HitTest(Vec2 p) {
  Object* ui = Topmost([&](Object* o, const Graphic* g) {
    if (auto* b = dynamic_cast<const FullScreenBlocker*>(g)) return b->BlocksAt(p);
    return o->rect.enabled && CanvasRect(o).Contains(p) && InsideMasks(o, p);
  });
  if (ui || !worldHitTest) return ui;
  return worldHitTest(p);
}

Object* PointerTarget(Object* hit) {
  for (Object* o = hit; o; o = o->parent())
    if (!PointerHandlersOf(o).empty()) return o;
  return nullptr;
}

std::optional<Vec2> TapPoint(const Object* o) {
  if (!o) return std::nullopt;
  if (o->rect.enabled) return CanvasRect(o).Center();
  return worldToCanvas ? worldToCanvas(o) : std::nullopt;
}

bool Reachable(Object* o) {
  if (!o || !o->activeInHierarchy()) return false;
  if (auto at = TapPoint(o)) {
    Object* hit = HitTest(*at);
    return hit && (hit == o || hit->IsChildOf(o));
  }
  return !Topmost(
      [](Object*, const Graphic* g) { return dynamic_cast<const FullScreenBlocker*>(g) != nullptr; });
}

void DispatchPointer(PointerPhase phase, Vec2 p) {
  if (phase == PointerPhase::Down) {
    Object* hit = HitTest(p);
    Press(PointerTarget(hit), p);
    Drag().area.Reset(ScrollAreaAbove(hit));
  } else {
    Release(p, [p](Object* pressed) { return PointerTarget(HitTest(p)) == pressed; });
  }
}

void DispatchPointerMove(Vec2 p) {
  PointerState& st = PointerState::Get();
  if (st.activeTouches == 0) {
    st.position = p;
    return;
  }
  Vec2 delta = p - st.position;
  st.position = p;
  DragState& d = Drag();
  if (!d.dragging && (p - d.start).Length() >= kDragThreshold) {
    d.dragging = true;
    delta = p - d.start;  // the first move carries what the threshold held back
  }
  if (d.dragging)
    if (ScrollRect* s = d.area.get()) s->ScrollBy(delta);
}

void DispatchScroll(Vec2 p, float dy) {
  if (!std::isfinite(dy)) return;
  // Turning the wheel up shows what lies above: the content moves down.
  if (ScrollRect* s = ScrollAreaAbove(HitTest(p))) s->ScrollBy({0, -dy});
}

bool TapDirectly(Object* target) {
  if (PointerHandlersOf(target).empty()) return false;
  Vec2 at = TapPoint(target).value_or(PointerState::Get().position);
  Press(target, at);
  Drag().area.Reset();
  Release(at, [](Object*) { return true; });
  return true;
}

bool FullScreenBlocker::BlocksAt(Vec2) const {
  return true;
}

bool HoleBlocker::BlocksAt(Vec2 p) const {
  const Object* h = hole.get();
  return !h || !h->activeInHierarchy() || !CanvasRect(h).Contains(p);
}

void InstallReachability() {
  Driver::reachable = [](Object* o) { return Reachable(o); };
}

}  // namespace lantern
