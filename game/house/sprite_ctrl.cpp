/*
 * Passes taps, fade requests and animator states on to the prop's event, target, sprites and
 * animator; a missing target, sprite or animator is skipped.
 */
#include "game/house/sprite_ctrl.h"

#include "engine/tween/tweens.h"
#include "game/audio/sys_music.h"

LANTERN_TYPE(SpriteCtrl) {
  t.Field("events", &SpriteCtrl::events);
  t.Field("ObjTarget", &SpriteCtrl::ObjTarget);
  t.Field("Sprites", &SpriteCtrl::Sprites);
  t.Field("Anima", &SpriteCtrl::Anima);
  t.Field("FadeSec", &SpriteCtrl::FadeSec);
  t.Method("FadeIn", &SpriteCtrl::FadeIn);
  t.Method("FadeOut", &SpriteCtrl::FadeOut);
  t.Method("PlayUsingAnima", &SpriteCtrl::PlayUsingAnima);
  t.Method("PlayFinishAnima", &SpriteCtrl::PlayFinishAnima);
  t.Method("StopAnima", &SpriteCtrl::StopAnima);
  t.Method("PlaySound", &SpriteCtrl::PlaySound);
}

void SpriteCtrl::OnPointerClick() {
  // The reference is copied to the stack because this object's own fields may no longer be
  // readable once Invoke returns.
  lantern::Ref<lantern::Object> target = ObjTarget;
  events.Invoke();  // may hide or destroy the prop
  if (auto* o = target.get()) o->SetActive(true);
}

void SpriteCtrl::FadeTo(float alpha) {
  for (auto& ref : Sprites) {
    lantern::SpriteRenderer* s = ref.get();
    if (!s) continue;
    // Both lambdas hold this copy instead of this or Sprites, so a sprite that goes away mid-fade
    // reads as 0 and is not written.
    lantern::Ref<lantern::SpriteRenderer> sprite(s);
    lantern::tween::To(
        s, [sprite] { return sprite ? sprite->color.a : 0.f; },
        [sprite](float a) {
          if (auto* x = sprite.get()) x->color.a = a;
        },
        alpha, FadeSec);
  }
}

void SpriteCtrl::Play(const char* state) {
  if (auto* a = Anima.get()) a->Play(state);
}

void SpriteCtrl::PlaySound(std::string name) {
  if (name.empty()) return;
  if (auto* m = SysMusic::instance) m->PlaySound(name);
}
