// Tweens of the story stage: a value driven from 0 to 1 over a duration with
// the default easing, applied through a callback. Each tween belongs to the
// component whose TweenHost steps it every frame, and dies with it. A tween
// can be completed (jump to its end state, completion handler runs) or
// killed (stops where it is).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/sequence/task.h"

class StoryTween {
 public:
  enum class Ease { OutQuad, Linear };
  StoryTween(float duration, std::function<void(float)> apply, Ease ease)
      : duration_(duration), apply_(std::move(apply)), ease_(ease) {}

  bool IsPlaying() const { return playing_; }
  float duration() const { return duration_; }
  // Jumps to the end state and runs the completion handler.
  void Complete();
  void Kill() { playing_ = false; }
  void Step(double dt);

  std::function<void()> onComplete;
  float delay = 0;

 private:
  float duration_;
  double elapsed_ = 0;
  std::function<void(float)> apply_;
  Ease ease_;
  bool playing_ = true;
};
using Tween = std::shared_ptr<StoryTween>;

class TweenHost {
 public:
  // Starts a tween; a duration of 0 or less applies the end state at once.
  Tween Start(float duration, std::function<void(float)> apply,
              StoryTween::Ease ease = StoryTween::Ease::OutQuad, float delay = 0);
  // Steps every playing tween by the frame's game time.
  void Step(double dt);
  void KillAll();

 private:
  std::vector<Tween> tweens_;
};

// Waits until the tween has completed or been killed.
lantern::Task AwaitTween(Tween tween);
// True while the tween exists and plays.
inline bool IsPlaying(const Tween& t) {
  return t && t->IsPlaying();
}

namespace lantern {
class Object;
}
// Shakes the object's local position around where it stands: `vibrato`
// changes of direction a second, each within `randomness` degrees of the
// opposite of the last, the strength fading out to nothing at the end; the
// object is back in place when the tween ends.
Tween ShakePosition(TweenHost& host, lantern::Object* obj, float duration, float strength, int vibrato,
                    float randomness);
