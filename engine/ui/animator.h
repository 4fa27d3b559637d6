// Frame-animation states played by name. A state either lists frame sprites
// (shown on the object's Image) or just has a length; each has a speed, and
// a state that does not loop ends on its last frame (and may chain to `next`).
// `CurrentSpeed()` of a still final state is 0, which callers wait for.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace lantern {

// Every member has an initializer, so designated initializers may leave any out.
struct AnimatorState {
  std::string name{};
  std::vector<std::string> frames{};  // sprite names, shown in order
  float length = 1;                   // seconds at speed 1 (frames split it evenly)
  float speed = 1;
  bool loop = false;
  std::string next{};  // played when a non-looping state ends
};

class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::string defaultState;
  float speed = 1;  // multiplies every state's speed

  // Plays the named state from its start; false (state unchanged) when unknown.
  bool Play(const std::string& name);
  const std::string& currentState() const { return current_; }
  bool IsPlaying(const std::string& name) const { return current_ == name; }
  // True once a non-looping state has reached its end.
  bool IsFinished() const;
  // The current state's speed, 0 once a non-looping state has ended.
  float CurrentSpeed() const;
  // Seconds into the current state (state time, speeds applied).
  float time() const { return time_; }
  // The frame sprite shown now, or empty.
  std::string CurrentFrame() const;

  void Start() override;
  void Update() override;
  void Step(float dt);

 private:
  const AnimatorState* Find(const std::string& name) const;
  void ShowFrame();
  std::string current_;
  float time_ = 0;
};

}  // namespace lantern

LANTERN_STRUCT_DECLARE(lantern::AnimatorState)
