#include "engine/loop/engine.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/sequence/task.h"
#include "engine/time/clock.h"

namespace lantern {

Engine& Engine::Get() {
  static Engine* e = new Engine();
  return *e;
}

int Engine::AddHook(Phase phase, std::function<void()> fn) {
  hooks_.push_back({++next_hook_, phase, std::move(fn)});
  return next_hook_;
}

void Engine::RemoveHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.id == id; }), hooks_.end());
}

void Engine::RunHooks(Phase p) {
  std::vector<std::function<void()>> now;
  for (auto& h : hooks_)
    if (h.phase == p) now.push_back(h.fn);
  for (auto& f : now) f();
}

void Engine::RunFrame() {
  Clock& clock = Clock::Get();
  World& world = World::Get();
  Scheduler& sch = Scheduler::Get();
  ++frame_;
  sch.BeginFrame(frame_);
  if (clock.IsVirtual()) clock.Advance(virtualFrame);
  clock.BeginFrame();

  RunHooks(Phase::Input);
  RunHooks(Phase::Early);

  world.RunStarts();
  fixed_acc_ += clock.DeltaTime();
  int steps = 0;
  while (fixed_acc_ >= kFixedStep && steps < kMaxFixedSteps) {
    fixed_acc_ -= kFixedStep;
    ++steps;
    world.FixedUpdateAll();
    RunHooks(Phase::Fixed);
  }
  if (steps == kMaxFixedSteps) fixed_acc_ = std::min(fixed_acc_, kFixedStep);

  world.UpdateAll();
  sch.ResumeFrame(frame_, clock.GameTime(), clock.RealTime());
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
  Clock::Get().Advance(seconds);
  RunFrame();
}

void Engine::ResetForTest() {
  World::Get().Reset();
  hooks_.clear();  // frame numbers keep counting: waits compare them
  fixed_acc_ = 0;
  quit_ = false;
  Clock::Get().SetVirtual(true);
  Clock::Get().Reset();
}

}  // namespace lantern
