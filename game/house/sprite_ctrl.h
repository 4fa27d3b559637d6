// A tappable picture prop of the house (the quest bird, the feather, the
// pot): a tap raises its event and shows its target; its sprites fade in and
// out together; its animator plays "Using", "Finish" and "Wait".
#pragma once

#include <string>
#include <vector>

#include "engine/scene/registry.h"
#include "engine/ui/animator.h"
#include "engine/ui/pointer.h"
#include "engine/world/sprite_renderer.h"

class SpriteCtrl : public lantern::Component, public lantern::PointerHandler {
 public:
  lantern::PersistentEvent events;
  lantern::Ref<lantern::Object> ObjTarget;
  std::vector<lantern::Ref<lantern::SpriteRenderer>> Sprites;
  lantern::Ref<lantern::Animator> Anima;
  float FadeSec = 0.5f;

  void OnPointerClick() override;
  void FadeIn() { FadeTo(1); }
  void FadeOut() { FadeTo(0); }
  void PlayUsingAnima() { Play("Using"); }
  void PlayFinishAnima() { Play("Finish"); }
  void StopAnima() { Play("Wait"); }
  void PlaySound(std::string name);

 private:
  void FadeTo(float alpha);
  void Play(const char* state);
};
