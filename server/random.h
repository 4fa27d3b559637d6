// The server's draws (neighbour offers, prizes, gift contents, trash, yields).
// Seeded with --seed, two runs that receive the same requests in the same
// order draw the same values; unseeded, the seed comes from the system's
// random source. Shared by every worker, so each draw takes a lock.
//
// A request draws from a sequence of its own, seeded from the server's at
// its first draw: a try that is run again (the store was busy) rewinds it
// and draws the same values again, so a retried request gives what its first
// try would have, and the server's sequence moves once per drawing request.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>

namespace lantern::server {

class Random {
 public:
  explicit Random(std::optional<uint64_t> seed = std::nullopt);
  // One request's sequence, seeded from `source` when it first draws.
  static Random ForRequest(Random& source);
  Random(Random&& other) noexcept;

  // A uniformly drawn integer in [lo, hi]; lo when hi < lo.
  int64_t Between(int64_t lo, int64_t hi);
  // A request's sequence starts over: the next draws repeat the ones made
  // since its first draw.
  void Rewind();

 private:
  struct ForRequestTag {};
  explicit Random(ForRequestTag) {}
  uint64_t Next();

  Random* source_ = nullptr;
  std::optional<uint64_t> seed_;
  std::mutex mu_;
  std::mt19937_64 engine_;
};

}  // namespace lantern::server
