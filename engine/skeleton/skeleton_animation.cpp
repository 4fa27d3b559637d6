/*
 * Builds a skeleton and its track from a named or given document, then drives them with game time.
 * Awake finds the document and hands it to Initialize; after that Update passes the frame's time
 * to the state, which poses the skeleton. Until a document is found both pointers are null and the
 * methods fall back to neutral results.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/time/clock.h"
#include "engine/world/sprite_renderer.h"

namespace lantern {

LANTERN_TYPE(SkeletonAnimation) {
  t.Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset);
  t.Field("initialSkinName", &SkeletonAnimation::initialSkinName);
  t.Field("animationName", &SkeletonAnimation::animationName);
  t.Field("loop", &SkeletonAnimation::loop);
  t.Field("timeScale", &SkeletonAnimation::timeScale);
  t.Field("scale", &SkeletonAnimation::scale);
  t.Field("sortingOrder", &SkeletonAnimation::sortingOrder);
}

void SkeletonAnimation::Awake() {
  // A figure already set up through Initialize keeps its skeleton.
  if (skeleton_ || skeletonDataAsset.empty()) return;
  std::shared_ptr<const SkeletonData> data = SkeletonSource ? SkeletonSource(skeletonDataAsset) : nullptr;
  if (!data) {
    Log::Warning("Skeleton " + skeletonDataAsset + " is missing");
    return;
  }
  Initialize(std::move(data));
}

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
  if (!data) return;
  skeleton_ = std::make_unique<Skeleton>(std::move(data));
  // The state points at the skeleton, so the two are replaced together.
  state_ = std::make_unique<AnimationState>(*skeleton_);
  // SetSkin does not touch the slots, and without an animation nothing else would refresh them.
  if (!initialSkinName.empty() && skeleton_->SetSkin(initialSkinName)) skeleton_->SetSlotsToSetupPose();
  if (!animationName.empty()) state_->SetAnimation(animationName, loop);
}

void SkeletonAnimation::Update() {
  if (!state_) return;
  // Copied each frame, so the component's value overrides one set directly on the state.
  state_->timeScale = timeScale;
  state_->Update(float(Clock::Get().DeltaTime()));
}

TrackEntryPtr SkeletonAnimation::SetAnimation(std::string_view name, bool loop_) {
  if (state_) return state_->SetAnimation(name, loop_);
  auto e = std::make_shared<TrackEntry>();
  e->name = std::string(name);
  e->loop = loop_;
  // Already complete, so a sequence waiting on it is released at its first test.
  e->completions = 1;
  return e;
}

void SkeletonAnimation::SetAlpha(float a) {
  if (skeleton_) skeleton_->color.a = std::isfinite(a) ? std::clamp(a, 0.f, 1.f) : 1.f;
}

Rect SkeletonAnimation::CanvasBounds() const {
  if (!skeleton_) return {};
  const SkeletonData& d = skeleton_->data();
  Vec3 s = gameObject()->LossyScale();
  Vec2 origin = Camera::WorldToCanvas(gameObject()->WorldPosition());
  float k = scale * Camera::pixelsPerUnit;
  // Uses the document's box, not the current pose. A negative scale swaps the edges, hence min and
  // abs: x -10 and width 30 at sx = -1 run from +10 to -20 around the origin, giving left -20 and
  // width 30.
  float sx = k * s.x, sy = k * s.y;
  float x0 = origin.x + d.x * sx, x1 = origin.x + (d.x + d.width) * sx;
  float y0 = origin.y + d.y * sy, y1 = origin.y + (d.y + d.height) * sy;
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace lantern
