// RandTool: the game's pseudo-random sources (xoshiro128**, seeded through
// splitmix64). Integer draws are uniform over a half-open range (or closed
// when asked), fractional draws over a closed one.
//
// The game's draws (names, idle choices, picks sent to the server) come from
// the main source. Cosmetic effects that draw every cycle of a tween or an
// animation (lamp flicker, animation variants) take `RandTool::Effects`, a
// source of their own: how many frames a run takes then changes nothing of
// what the main source gives, so a seeded run repeats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class RandTool {
 public:
  using State = std::array<uint32_t, 4>;

  // Seeds both sources from a second generator that is itself seeded from
  // the clock, or both from `seed_` (each its own stream).
  static void SetSeed();
  static void SetSeed(int32_t seed_);
  static State GetState();
  static void SetState(const State& state_);

  // min_ .. max_-1, or .. max_ when inclusive_; min_ when the range is empty.
  static int32_t NextInt(int32_t min_, int32_t max_, bool inclusive_ = false);
  // 0 .. 1, both ends included.
  static float NextFloat();
  static float NextFloat(float min_, float max_);

  template <class T>
  static T NextList(const std::vector<T>& datas_) {
    if (datas_.empty()) return T{};
    return datas_[static_cast<std::size_t>(NextInt(0, static_cast<int32_t>(datas_.size())))];
  }
  template <class T, std::size_t N>
  static T NextArray(const std::array<T, N>& datas_) {
    if constexpr (N == 0) {
      return T{};
    } else {
      return datas_[static_cast<std::size_t>(NextInt(0, static_cast<int32_t>(N)))];
    }
  }

  // The raw 32-bit draw everything above is built on.
  static uint32_t NextU32();

  // The cosmetic effects' source, with the same rules.
  class Effects {
   public:
    static int32_t NextInt(int32_t min_, int32_t max_, bool inclusive_ = false);
    static float NextFloat(float min_, float max_);
  };
};
