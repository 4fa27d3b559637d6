// The main loop. One frame, in order:
//   1. the clock moves (in virtual mode by one frame step);
//   2. Input hooks (pointer events, text input);
//   3. Early hooks (HTTP transfers, asynchronous loads);
//   4. pending Start calls, then fixed steps at 50 a second of game time,
//      each calling FixedUpdate and the Fixed hooks;
//   5. Update of every active component;
//   6. one pass over the sequences whose wait is over;
//   7. Late hooks (tweens, layout);
//   8. Render hooks;
//   9. sequences waiting for the end of the frame;
//  10. Gui hooks (the pass that raises touch events);
//  11. deferred destruction.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lantern {

enum class Phase { Input, Early, Fixed, Late, Render, EndOfFrame, Gui };

class Engine {
 public:
  static Engine& Get();

  static constexpr double kFixedStep = 0.02;
  static constexpr int kMaxFixedSteps = 8;
  // The length of a frame on the virtual clock.
  double virtualFrame = 1.0 / 60.0;

  int AddHook(Phase phase, std::function<void()> fn);
  void RemoveHook(int id);

  void RunFrame();
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }
  // Runs frames until `done` holds or `max_frames` have run; true if it held.
  bool RunUntil(const std::function<bool()>& done, int max_frames = 100000);
  // Moves the virtual clock as a long pause would, then runs one frame.
  void Advance(double seconds);

  long frame() const { return frame_; }
  bool quitRequested() const { return quit_; }
  void Quit() { quit_ = true; }

  // A fresh world on the virtual clock: every scene, sequence and hook gone.
  void ResetForTest();

 private:
  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  void RunHooks(Phase p);
  std::vector<Hook> hooks_;
  int next_hook_ = 0;
  long frame_ = 0;
  double fixed_acc_ = 0;
  bool quit_ = false;
};

}  // namespace lantern
