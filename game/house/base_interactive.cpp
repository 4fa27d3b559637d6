/*
 * Decides which taps on a house object get through and turns its current action into flags. A tap
 * counts only while isAct, isLock and isFocus are all clear; it then sets isFocus, so further taps
 * are dropped until LoseFocus or SetIsFocus clears it. SetAction writes isAct or isLock, which the
 * next tap reads.
 */
#include "game/house/base_interactive.h"

#include "engine/render/sprite_source.h"
#include "engine/scene/registry.h"
#include "engine/world/sprite_renderer.h"
#include "game/house/house_hooks.h"

LANTERN_TYPE(BaseInteractive) {
  t.Field("isLock", &BaseInteractive::isLock);
  t.Field("isTutorial", &BaseInteractive::isTutorial);
}

void BaseInteractive::OnPointerClick() {
  if (isAct || isLock || isFocus) return;
  isFocus = true;
  if (HouseHooks::OpenTapPanel) HouseHooks::OpenTapPanel(this, GetWidth(), GetHight());
  OnClickEvent();
}

void BaseInteractive::LoseFocus() {
  isFocus = false;
  nowAction = Define::ActionType::None;
}

void BaseInteractive::SetAction(Define::ActionType act) {
  using A = Define::ActionType;
  nowAction = act;
  switch (act) {
    case A::Talk:
    case A::Work:
    case A::Read:
    case A::Cook:
    case A::Sword:
    case A::Think:
    case A::Dance:
    case A::Clear:
    case A::Spell:
    case A::Out: isAct = true; break;
    // Nothing in this switch clears isLock: after Free, a later Talk sets isAct and leaves the
    // lock on.
    case A::Free: isLock = true; break;
    default: isAct = false; break;
  }
}

namespace {
lantern::Vec2 SpriteSize(const lantern::Object* o) {
  auto* s = o->GetComponent<lantern::SpriteRenderer>();
  if (!s) return {};
  // A sprite that cannot be measured falls through to size times pixels per unit, so both paths
  // give pixels.
  if (!s->sprite.empty())
    if (auto px = lantern::SpritePixelSize(s->sprite)) return *px;
  return s->size * lantern::kSpritePixelsPerUnit;
}
}  // namespace

float BaseInteractive::GetWidth() {
  return SpriteSize(gameObject()).x;
}

float BaseInteractive::GetHight() {
  return SpriteSize(gameObject()).y;
}
