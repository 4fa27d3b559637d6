/*
 * Finds the object under a canvas point and sends it presses, releases and clicks. DefaultHitTest
 * looks at UI rectangles and world sprites in one pass and prefers the UI; PointerTarget climbs
 * from the hit to the nearest object with an enabled handler. PointerInput remembers the target of
 * Down, and Up clicks it only if the release resolves to the same object. TextEntry edits the
 * focused InputField, whose editing ends when a press lands elsewhere.
 */
#include "engine/render/hit_testing.h"

#include <algorithm>

#include "engine/loop/engine.h"
#include "engine/render/sprite_source.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_mask.h"
#include "engine/world/sprite_renderer.h"

namespace lantern::render {

namespace {

// Passes over disabled components, so a disabled mask or group acts as if absent.
template <class T>
T* Enabled(const Object* o) {
  for (auto& c : o->components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) return t;
  return nullptr;
}

bool BlocksRaycasts(const Object* o) {
  // One non-blocking group anywhere up the chain is enough; a blocking one nearer to the object
  // does not override it.
  for (; o; o = o->parent())
    if (auto* g = Enabled<CanvasGroup>(o); g && !g->blocksRaycasts) return false;
  return true;
}

std::vector<PointerHandler*> Handlers(Object* o) {
  std::vector<PointerHandler*> out;
  for (auto& c : o->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
  return out;
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Disjoint inputs give size 0, not a negative one: x 0..100 against 150..200 yields width 0
  // instead of -50.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

bool ClipOf(const Object* o, Rect* clip, bool* clipped) {
  *clipped = false;
  Rect r{0, 0, kCanvasWidth, kCanvasHeight};
  // Starts at the parent, so a mask does not clip its own object; nested masks narrow the
  // rectangle step by step.
  for (const Object* p = o ? o->parent() : nullptr; p; p = p->parent()) {
    if (Enabled<RectMask>(p)) {
      r = Intersect(r, CanvasRect(p));
      *clipped = true;
    }
  }
  *clip = r;
  return !*clipped || (r.w > 0 && r.h > 0);
}

float GroupAlpha(const Object* o) {
  float a = 1;
  for (; o; o = o->parent())
    if (auto* g = Enabled<CanvasGroup>(o)) a *= g->alpha;
  return a;
}

Object* PointerTarget(Object* hit) {
  for (Object* o = hit; o; o = o->parent())
    if (!Handlers(o).empty()) return o;
  return nullptr;
}

Object* DefaultHitTest(Vec2 p) {
  Object* ui = nullptr;
  Object* world = nullptr;
  int world_order = 0;
  World::Get().ForEachActive([&](Object* o) {
    // Each match replaces the one before, so the last graphic visited wins.
    if (auto* g = Enabled<Graphic>(o); g && g->raycastTarget) {
      Rect clip;
      bool clipped;
      if (CanvasRect(o).Contains(p) && ClipOf(o, &clip, &clipped) && (!clipped || clip.Contains(p)) &&
          BlocksRaycasts(o))
        ui = o;
    }
    if (auto* s = Enabled<SpriteRenderer>(o); s && !Handlers(o).empty()) {
      // At equal sortingOrder the later sprite wins. The null check admits a first sprite of
      // negative order, which the initial 0 would refuse.
      if (SpriteCanvasRect(o, *s).Contains(p) && (!world || s->sortingOrder >= world_order)) {
        world = o;
        world_order = s->sortingOrder;
      }
    }
  });
  return ui ? ui : world;
}

Rect SpriteCanvasRect(const Object* o, const SpriteRenderer& s) {
  Vec2 units = s.size;
  if (!s.sprite.empty())
    if (auto px = SpritePixelSize(s.sprite)) units = *px * (1.f / kSpritePixelsPerUnit);
  Vec3 scale = o->LossyScale();
  Vec2 c = Camera::WorldToCanvas(o->WorldPosition());
  // The absolute value keeps a mirrored sprite (scale -1) from getting a negative width that no
  // point could hit.
  float w = units.x * Camera::pixelsPerUnit * std::abs(scale.x);
  float h = units.y * Camera::pixelsPerUnit * std::abs(scale.y);
  return {c.x - w / 2, c.y - h / 2, w, h};
}

PointerInput& PointerInput::Get() {
  static PointerInput p;
  return p;
}

void PointerInput::Down(Vec2 p) {
  down_ = true;
  down_frame_ = Engine::Get().frame();
  pos_ = p;
  Object* target = PointerTarget(HitTest(p));
  if (InputField* f = InputField::focused(); f && f->gameObject() != target) f->EndEdit();
  pressed_.Reset(target);
  if (!target) return;
  for (auto* h : Handlers(target)) {
    h->OnPointerDown();
    // A handler may destroy the target; the remaining pointers in the list belong to it and must
    // not be called then.
    if (!pressed_) return;
  }
}

void PointerInput::Up(Vec2 p) {
  down_ = false;
  pos_ = p;
  Object* pressed = pressed_.get();
  // Cleared before the callbacks run, so they find no old press; the local Ref watches the object
  // from here on.
  pressed_.Reset();
  if (!pressed) return;
  Ref<Object> alive(pressed);
  for (auto* h : Handlers(pressed)) {
    h->OnPointerUp();
    if (!alive) return;
  }
  // Tested afresh after OnPointerUp, so a handler that hides the object, like a release elsewhere,
  // cancels the click.
  if (PointerTarget(HitTest(p)) != pressed) return;
  for (auto* h : Handlers(pressed)) {
    h->OnPointerClick();
    if (!alive) return;
  }
}

void DefaultPointerEvent(bool down, Vec2 p) {
  if (down)
    PointerInput::Get().Down(p);
  else
    PointerInput::Get().Up(p);
}

std::string Utf8DropLast(const std::string& s) {
  size_t i = s.size();
  while (i > 0) {
    --i;
    // UTF-8 continuation bytes have the form 10xxxxxx, so this walks back to the lead byte: three
    // steps for a three-byte character. An empty text stays empty.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
  }
  return s.substr(0, i);
}

void TextEntry::Type(const std::string& utf8) {
  if (InputField* f = InputField::focused(); f && f->interactable) f->SetText(f->text() + utf8);
}

void TextEntry::Backspace() {
  if (InputField* f = InputField::focused(); f && f->interactable) f->SetText(Utf8DropLast(f->text()));
}

// Unlike typing, this does not ask whether the field is interactable.
void TextEntry::Submit() {
  composition.clear();
  if (InputField* f = InputField::focused()) f->EndEdit();
}

}  // namespace lantern::render
