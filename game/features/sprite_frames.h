// Shows an animator's frames on a world sprite: the house props (the pot)
// play their states with an Animator, which draws on UI images only; this
// copies the frame it shows onto the object's SpriteRenderer.
#pragma once

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/animator.h"
#include "engine/world/sprite_renderer.h"

class SpriteFrames : public lantern::Component {
 public:
  lantern::Ref<lantern::Animator> Anima;  // the object's own when unset
  lantern::Ref<lantern::SpriteRenderer> Renderer;

  void Update() override;
};
