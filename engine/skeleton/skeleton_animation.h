// A figure in the world: the component that holds a skeleton made from a
// document, plays its track 0 in game time, and is drawn by the world pass
// among the sprites by its sorting order (higher in front).
//
// The document comes by name through SkeletonSource (the asset layer sets
// it). One skeleton unit is one sprite pixel; `scale` turns units into world
// units (0.01: 100 units a world unit, as sprites), then the object's scale
// applies.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/object.h"
#include "engine/skeleton/skeleton.h"
#include "engine/ui/layout.h"

namespace lantern {

// Finds a skeleton document by name; null when there is none.
using SkeletonSourceFn = std::function<std::shared_ptr<const SkeletonData>(const std::string& name)>;
inline SkeletonSourceFn SkeletonSource;

class SkeletonAnimation : public Component {
 public:
  std::string skeletonDataAsset;
  std::string initialSkinName;
  std::string animationName;  // played looping when the figure wakes, if set
  bool loop = true;
  float timeScale = 1;
  float scale = 0.01f;
  int sortingOrder = 0;

  void Awake() override;
  void Update() override;

  // Makes the skeleton from a document now (tests, and figures built by code).
  void Initialize(std::shared_ptr<const SkeletonData> data);
  // Null until a document was found.
  Skeleton* skeleton() { return skeleton_.get(); }
  const Skeleton* skeleton() const { return skeleton_.get(); }
  AnimationState* state() { return state_.get(); }
  // Plays on track 0; without a skeleton an entry that completes at once.
  TrackEntryPtr SetAnimation(std::string_view name, bool loop);
  // The skeleton's alpha (1 without a skeleton).
  float alpha() const { return skeleton_ ? skeleton_->color.a : 1.f; }
  void SetAlpha(float a);

  // The data's bounds on the canvas at the object's place and scale.
  Rect CanvasBounds() const;

 private:
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
};

}  // namespace lantern
