// The one clock service: local wall-clock date-time, monotonic seconds, and
// the game (scaled) and real time that frames advance. In virtual mode nothing
// reads the system clocks: tests and scripts move time explicitly.
#pragma once

#include <chrono>

namespace lantern {

using WallTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  static Clock& Get();

  // Wall-clock date-time (local time is a matter of formatting).
  WallTime Now() const;
  // Seconds on a monotonic clock since the process (or virtual clock) started.
  double Monotonic() const;
  // Game time (scaled by timeScale, each frame's step capped) and real time
  // since start, as of the current frame.
  double GameTime() const { return game_time_; }
  double RealTime() const { return real_time_; }
  double DeltaTime() const { return delta_; }
  double UnscaledDeltaTime() const { return unscaled_delta_; }
  double timeScale = 1.0;
  // The largest game-time step one frame may take (a long pause moves game
  // time by at most this).
  double maximumDeltaTime = 1.0 / 3.0;

  // Virtual mode: the wall and monotonic clocks move only when told.
  void SetVirtual(bool on);
  bool IsVirtual() const { return virtual_; }
  // Moves the virtual wall and monotonic clocks forward (a pause of `seconds`).
  void Advance(double seconds);
  // Moves only the virtual wall clock (the user changed the date).
  void JumpWall(double seconds);

  // Called once at the start of each frame by the loop.
  void BeginFrame();
  // Resets frame time to zero (a fresh engine).
  void Reset();

 private:
  bool virtual_ = false;
  double virtual_mono_ = 0;
  WallTime virtual_wall_{};
  std::chrono::steady_clock::time_point mono_start_ = std::chrono::steady_clock::now();
  double last_mono_ = -1;
  double game_time_ = 0, real_time_ = 0, delta_ = 0, unscaled_delta_ = 0;
};

// A monotonic stopwatch on the clock service.
class Stopwatch {
 public:
  explicit Stopwatch(bool start = true) {
    if (start) Restart();
  }
  void Restart() {
    start_ = Clock::Get().Monotonic();
    running_ = true;
  }
  void Stop() {
    if (running_) stopped_ = Elapsed();
    running_ = false;
  }
  double Elapsed() const { return running_ ? Clock::Get().Monotonic() - start_ : stopped_; }
  double ElapsedMs() const { return Elapsed() * 1000.0; }
  bool running() const { return running_; }

 private:
  double start_ = 0, stopped_ = 0;
  bool running_ = false;
};

}  // namespace lantern
