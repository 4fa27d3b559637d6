/*
 * Steps the world, the scheduler and the tween manager in one fixed order per frame and ties their
 * lifetimes together. The clock moves first; its delta feeds an accumulator that pays out fixed
 * steps, and updates, sequences, tweens and the later hooks follow. What the world releases takes
 * its bound tweens along, so the tween manager has to outlive the world.
 */
#include "engine/loop/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/loop/driver.h"
#include "engine/scene/world.h"
#include "engine/sequence/task.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/input_field.h"
#include "engine/world/sprite_renderer.h"

namespace lantern {

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

Engine::Engine()
    : scheduler_(std::make_unique<Scheduler>()),
      tweens_(std::make_unique<TweenManager>()),
      world_(std::make_unique<World>()) {
  Scheduler::Install(scheduler_.get());
  TweenManager::Install(tweens_.get());
  World::Install(world_.get());
  // One teardown: what goes kills the tweens bound to it.
  world_->releasing.Add([this](const void* gone) {
    tweens_->KillBound(gone);
    assert(tweens_->CountBound(gone) == 0);
  });
}

Engine::~Engine() {
  // The world's teardown reaches the tweens through the releasing handler, so it runs while all
  // three parts still exist.
  world_->Reset();
  world_.reset();
  tweens_.reset();
  scheduler_.reset();
}

void Engine::RunFrame() {
  Clock& clock = Clock::Get();
  World& world = *world_;
  Scheduler& sch = *scheduler_;
  ++frame_;
  sch.BeginFrame(frame_);
  if (clock.IsVirtual()) clock.Advance(virtualFrame);
  clock.BeginFrame();

  RunHooks(Phase::Input);
  RunHooks(Phase::Early);

  world.RunStarts();
  // At 1/60 s a frame, the first adds 0.0167 and runs no step; the second reaches 0.0333, runs one
  // and keeps 0.0133.
  fixed_acc_ += clock.DeltaTime();
  int steps = 0;
  while (fixed_acc_ >= kFixedStep && steps < kMaxFixedSteps) {
    fixed_acc_ -= kFixedStep;
    ++steps;
    world.FixedUpdateAll();
    RunHooks(Phase::Fixed);
  }
  // After a delta of 0.3 s eight steps use 0.16; the 0.14 left is cut to 0.02, so one slow frame
  // builds no backlog.
  if (steps == kMaxFixedSteps) fixed_acc_ = std::min(fixed_acc_, kFixedStep);

  world.UpdateAll();
  sch.ResumeFrame(frame_, clock.GameTime(), clock.RealTime());
  tweens_->Update();
  RunHooks(Phase::Late);
  RunHooks(Phase::Render);
  sch.ResumeEndOfFrame(frame_);
  RunHooks(Phase::EndOfFrame);
  RunHooks(Phase::Gui);
  world.FlushDestroyed();
}

bool Engine::RunUntil(const std::function<bool()>& done, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    if (done()) return true;
    RunFrame();
  }
  return done();
}

void Engine::Advance(double seconds) {
  // On the virtual clock RunFrame adds its own step on top: Advance(100) moves it by 100 + 1/60 s.
  Clock::Get().Advance(seconds);
  RunFrame();
}

void Engine::ResetForTest() {
  world_->Reset();
  scheduler_->StopAll();  // sequences owned by no component
  tweens_->KillAll();
  for (auto& h : hooks_) h.Clear();  // frame numbers keep counting: waits compare them
  Tween::defaultEase = Ease::OutQuad;
  Driver::screenshot = nullptr;
  Driver::reachable = nullptr;
  Driver::pace = nullptr;
  Driver::idle = nullptr;
  Driver::idleSeconds = 60;
  fixed_acc_ = 0;
  quit_ = false;
  virtualFrame = 1.0 / 60.0;
  PointerState::Reset();
  InputField::onAnyEndEdit = nullptr;
  Camera::position = {0, 0};
  Camera::pixelsPerUnit = 100;
  Clock::Get().SetVirtual(true);
  Clock::Get().Reset();
  Clock::Get().maximumDeltaTime = 1.0 / 3.0;
}

}  // namespace lantern
