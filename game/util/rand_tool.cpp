#include "game/util/rand_tool.h"

#include <chrono>

namespace {

RandTool::State g_state{0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x1badb002u};

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void SeedFrom(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  g_state = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
             static_cast<uint32_t>(b >> 32)};
  if ((g_state[0] | g_state[1] | g_state[2] | g_state[3]) == 0) g_state[0] = 1;
}

uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

}  // namespace

uint32_t RandTool::NextU32() {
  auto& s = g_state;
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

void RandTool::SetSeed() {
  uint64_t clock =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  uint64_t second = clock;
  SeedFrom(SplitMix(second));
}

void RandTool::SetSeed(int32_t seed_) {
  SeedFrom(static_cast<uint64_t>(static_cast<int64_t>(seed_)));
}
RandTool::State RandTool::GetState() {
  return g_state;
}
void RandTool::SetState(const State& state_) {
  g_state = state_;
}

int32_t RandTool::NextInt(int32_t min_, int32_t max_, bool inclusive_) {
  int64_t span = static_cast<int64_t>(max_) - min_ + (inclusive_ ? 1 : 0);
  if (span <= 0) return min_;
  // Rejection keeps every value equally likely.
  uint64_t range = static_cast<uint64_t>(span);
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % range);
  uint64_t draw;
  do {
    draw = NextU32();
  } while (draw >= limit);
  return static_cast<int32_t>(min_ + static_cast<int64_t>(draw % range));
}

float RandTool::NextFloat() {
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandTool::NextFloat(float min_, float max_) {
  return min_ + (max_ - min_) * NextFloat();
}
