// The engine object and the main loop. The engine owns the world, the
// scheduler of sequences and the tween manager (World::Get(),
// Scheduler::Get() and TweenManager::Get() are its own), steps them, and
// tears them down with it. One frame, in order:
//   0. the frame number moves (waits begun from here on are this frame's);
//   1. the clock moves (in virtual mode by one frame step);
//   2. Input hooks (pointer events, text input);
//   3. Early hooks (HTTP transfers, asynchronous loads);
//   4. pending Start calls, then fixed steps at 50 a second of game time,
//      each calling FixedUpdate and the Fixed hooks;
//   5. Update of every active component;
//   6. one pass over the sequences whose wait is over;
//   7. the tweens, then Late hooks (layout);
//   8. Render hooks;
//   9. sequences waiting for the end of the frame;
//  10. Gui hooks (the pass that raises touch events);
//  11. deferred destruction.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/event.h"

namespace lantern {

enum class Phase { Input, Early, Fixed, Late, Render, EndOfFrame, Gui };
inline constexpr size_t kPhaseCount = 7;

class World;
class Scheduler;
class TweenManager;

class Engine {
 public:
  // The one engine, made on first use and torn down at exit.
  static Engine& Get();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  World& world() { return *world_; }
  Scheduler& scheduler() { return *scheduler_; }
  TweenManager& tweens() { return *tweens_; }

  static constexpr double kFixedStep = 0.02;
  static constexpr int kMaxFixedSteps = 8;
  // The length of a frame on the virtual clock.
  double virtualFrame = 1.0 / 60.0;

  // A hook runs once a frame in its phase, in the order hooks were added.
  // The handle removes it when destroyed or Reset().
  [[nodiscard]] Subscription AddHook(Phase phase, std::function<void()> fn) {
    return hooks_[size_t(phase)].Subscribe(std::move(fn));
  }
  // A hook that goes with its owner (a component: when it is destroyed).
  template <SubscriptionOwner Owner>
  void AddHook(Owner* owner, Phase phase, std::function<void()> fn) {
    hooks_[size_t(phase)].Add(owner, std::move(fn));
  }
  size_t HookCount(Phase phase) const { return hooks_[size_t(phase)].Count(); }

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

  // A fresh engine object for tests, on the virtual clock: every scene,
  // sequence, tween and hook gone; the clock (restarted from zero), the time
  // scale, the frame length, the pointer, the camera and the driver's hooks
  // back to their defaults; the frame number kept (waits compare it). The
  // whole engine layer, with the modules above this one, is
  // ResetEngineForTest (engine/testing/engine_reset.h).
  void ResetForTest();

 private:
  Engine();
  void RunHooks(Phase p) { hooks_[size_t(p)].Invoke(); }
  std::array<Event<>, kPhaseCount> hooks_;
  // Declared in the order they depend on each other: the world's teardown
  // stops sequences and kills tweens, so it goes first.
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<World> world_;
  long frame_ = 0;
  double fixed_acc_ = 0;
  bool quit_ = false;
};

}  // namespace lantern
