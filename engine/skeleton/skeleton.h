// A live figure made from a skeleton document: its skin, its slots' colour and
// alpha, the skeleton's own colour and alpha, and the pose of one moment of
// an animation; and track 0, which plays one animation at a time, looped or
// once, and tells of each completed cycle.
//
//   Skeleton sk(data);
//   AnimationState state(sk);
//   auto e = state.SetAnimation("idle_L", true);   // replaces what played
//   e->Complete.Add([] { ... });                   // once per cycle
//   co_await e->WaitForCompletion();               // in a sequence
//   state.Update(dt);                              // game seconds
//
// An animation the document lacks is reported once per document and name,
// and its entry completes at once (the next Update tells its listeners), so
// nothing that waits for it waits forever.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event/event.h"
#include "engine/scene/math.h"
#include "engine/sequence/task.h"
#include "engine/skeleton/skeleton_data.h"

namespace lantern {

struct SlotState {
  const SlotData* data = nullptr;
  Color color;             // starts as the setup colour and alpha
  std::string attachment;  // of the current pose; empty: nothing drawn
};

// One picture to draw, in skeleton units (y up): its centre, size, the turn
// of its x axis in degrees (counter-clockwise) and whether it is mirrored.
struct SkeletonQuad {
  std::string sprite;
  Vec2 center;
  Vec2 size;
  float angle = 0;
  bool flipX = false;
  Color color;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

  // The skin by name; false (and nothing changes) for an unknown one.
  bool SetSkin(std::string_view name);
  const std::string& skin() const { return skin_; }
  // Slots back to their setup colour and alpha, and to the skin's attachments.
  void SetSlotsToSetupPose();
  SlotState* FindSlot(std::string_view name);
  const std::vector<SlotState>& slots() const { return slots_; }
  // The whole figure's tint; its alpha is the skeleton's alpha.
  Color color = Color::White();

  // The pose of `anim` at `time` seconds (null: the setup pose).
  void Pose(const Animation* anim, float time);
  // What the current pose draws, back to front. `sprite_size` gives a
  // sprite's pixel size for attachments without one (none: skipped).
  std::vector<SkeletonQuad> Quads(
      const std::function<std::optional<Vec2>(const std::string&)>& sprite_size) const;

 private:
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;  // [a b; c d] + (x, y)
  };
  std::shared_ptr<const SkeletonData> data_;
  std::string skin_ = "default";
  std::vector<SlotState> slots_;
  struct LocalPose {
    float x, y, rotation, scaleX, scaleY;
  };
  std::vector<LocalPose> local_;  // per bone, of the current pose
  std::vector<Affine> world_;
  std::string SkinAttachment(const SlotData& s) const;
};

class TrackEntry : public std::enable_shared_from_this<TrackEntry> {
 public:
  std::string name;
  const Animation* animation = nullptr;  // null: unknown, completed at once
  bool loop = false;
  float time = 0;  // seconds since it started
  int completions = 0;
  bool replaced = false;  // another animation took track 0
  // Raised once per completed cycle (a once-played animation: at its end).
  Event<> Complete;

  float duration() const { return animation ? animation->duration : 0; }
  // Waits (at least until the next frame) until a cycle has completed or the
  // entry was replaced.
  WaitAwaiter WaitForCompletion();

 private:
  friend class AnimationState;
  int told = 0;  // completions already raised
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class AnimationState {
 public:
  explicit AnimationState(Skeleton& skeleton) : skeleton_(&skeleton) {}
  // Plays `name` on track 0, replacing the current entry.
  TrackEntryPtr SetAnimation(std::string_view name, bool loop);
  TrackEntryPtr current() const { return current_; }
  // Moves the track by `dt` seconds, raises completions, poses the skeleton.
  void Update(float dt);
  // Poses the skeleton for the current time without moving it.
  void Apply() const;
  float timeScale = 1;

 private:
  Skeleton* skeleton_;
  TrackEntryPtr current_;
};

}  // namespace lantern
