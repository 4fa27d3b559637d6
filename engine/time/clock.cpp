/*
 * Serves wall and monotonic time from the system clocks or from virtual values, and turns
 * monotonic time into frame steps. BeginFrame measures the step since the previous frame.
 * SetVirtual and Reset set that mark to -1, so the next step is 0 and not a jump.
 */
#include "engine/time/clock.h"

#include <algorithm>

namespace lantern {

Clock& Clock::Get() {
  static Clock clock;
  return clock;
}

WallTime Clock::Now() const {
  if (virtual_) return virtual_wall_;
  return std::chrono::system_clock::now();
}

double Clock::Monotonic() const {
  if (virtual_) return virtual_mono_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - mono_start_).count();
}

void Clock::SetVirtual(bool on) {
  if (on && !virtual_) {
    // Read before `virtual_` is set, so virtual time carries on from the real reading.
    virtual_mono_ = Monotonic();
    virtual_wall_ =
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::system_clock::now());
  }
  virtual_ = on;
  last_mono_ = -1;
}

void Clock::Advance(double seconds) {
  if (!virtual_ || seconds <= 0) return;
  virtual_mono_ += seconds;
  virtual_wall_ +=
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

void Clock::JumpWall(double seconds) {
  if (!virtual_) return;
  virtual_wall_ +=
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

void Clock::BeginFrame() {
  double now = Monotonic();
  if (last_mono_ < 0) last_mono_ = now;
  unscaled_delta_ = std::max(0.0, now - last_mono_);
  last_mono_ = now;
  real_time_ += unscaled_delta_;
  // The cap comes before the scale: a 2 s pause at timeScale 2 moves game time by 2/3 s.
  delta_ = std::min(unscaled_delta_, maximumDeltaTime) * timeScale;
  game_time_ += delta_;
}

void Clock::Reset() {
  // A virtual clock starts again from zero, so frame steps (differences of
  // its monotonic seconds) are the same whatever ran before.
  if (virtual_) virtual_mono_ = 0;
  last_mono_ = -1;
  game_time_ = real_time_ = delta_ = unscaled_delta_ = 0;
  timeScale = 1.0;
}

}  // namespace lantern
