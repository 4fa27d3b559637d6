/*
 * Draws come from two separate generators of the same kind, one behind RandTool and one behind
 * RandTool::Effects. SetSeed fills both through SplitMix, while GetState and SetState touch the
 * game's alone. Both begin with fixed states, so draws made before a SetSeed repeat from run to
 * run. The generators are unlocked globals, so callers on several threads must take turns.
 */
#include "game/util/rand_tool.h"

#include <chrono>

namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// k must stay within 1..31: with 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

// One xoshiro128** generator.
struct Source {
  RandTool::State s;

  void Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
         static_cast<uint32_t>(b >> 32)};
    // An all-zero state would yield zeros for ever, so one bit is set.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
  }

  uint32_t Next() {
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }

  int32_t Int(int32_t min_, int32_t max_, bool inclusive_) {
    // 64 bits hold even INT32_MIN..INT32_MAX inclusive, a span of 2^32.
    int64_t span = static_cast<int64_t>(max_) - min_ + (inclusive_ ? 1 : 0);
    if (span <= 0) return min_;
    // Rejection keeps every value equally likely.
    uint64_t range = static_cast<uint64_t>(span);
    // For range 3, 2^32 % 3 is 1, so the limit is 4294967295 and just the topmost draw is thrown
    // back.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % range);
    uint64_t draw;
    do {
      draw = Next();
    } while (draw >= limit);
    return static_cast<int32_t>(min_ + static_cast<int64_t>(draw % range));
  }

  // The top 24 bits fit a float exactly; dividing by 2^24 - 1 lets the result reach 1.
  float Float() { return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1); }
};

Source g_game{{0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x1badb002u}};
Source g_effects{{0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu}};

// The effects' stream of a seed: far from the game's in splitmix's sequence.
constexpr uint64_t kEffectsStream = 0x6a09e667f3bcc909ull;

void SeedBoth(uint64_t seed) {
  g_game.Seed(seed);
  g_effects.Seed(seed ^ kEffectsStream);
}

}  // namespace

uint32_t RandTool::NextU32() {
  return g_game.Next();
}

void RandTool::SetSeed() {
  uint64_t second =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  SeedBoth(SplitMix(second));
}

void RandTool::SetSeed(int32_t seed_) {
  SeedBoth(static_cast<uint64_t>(static_cast<int64_t>(seed_)));
}
RandTool::State RandTool::GetState() {
  return g_game.s;
}
void RandTool::SetState(const State& state_) {
  g_game.s = state_;
}

int32_t RandTool::NextInt(int32_t min_, int32_t max_, bool inclusive_) {
  return g_game.Int(min_, max_, inclusive_);
}

float RandTool::NextFloat() {
  return g_game.Float();
}

float RandTool::NextFloat(float min_, float max_) {
  return min_ + (max_ - min_) * NextFloat();
}

int32_t RandTool::Effects::NextInt(int32_t min_, int32_t max_, bool inclusive_) {
  return g_effects.Int(min_, max_, inclusive_);
}

float RandTool::Effects::NextFloat(float min_, float max_) {
  return min_ + (max_ - min_) * g_effects.Float();
}
