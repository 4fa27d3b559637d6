/*
 * Copies the animator's current frame to the sprite renderer on each update.
 */
#include "game/features/sprite_frames.h"

#include "engine/scene/registry.h"

LANTERN_TYPE(SpriteFrames) {
  t.Field("Anima", &SpriteFrames::Anima);
  t.Field("Renderer", &SpriteFrames::Renderer);
}

void SpriteFrames::Update() {
  auto* a = Anima ? Anima.get() : gameObject()->GetComponent<lantern::Animator>();
  auto* r = Renderer ? Renderer.get() : gameObject()->GetComponent<lantern::SpriteRenderer>();
  if (!a || !r) return;
  std::string frame = a->CurrentFrame();
  // An empty frame keeps the last picture, and an unchanged one is not written again.
  if (!frame.empty() && frame != r->sprite) r->sprite = std::move(frame);
}
