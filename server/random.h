// The server's draws (neighbour offers, prizes, gift contents, trash, yields).
// Seeded with --seed, two runs that receive the same requests in the same
// order draw the same values; unseeded, the seed comes from the system's
// random source. Shared by every worker, so each draw takes a lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>

namespace lantern::server {

class Random {
 public:
  explicit Random(std::optional<uint64_t> seed = std::nullopt);
  // A uniformly drawn integer in [lo, hi]; lo when hi < lo.
  int64_t Between(int64_t lo, int64_t hi);

 private:
  std::mutex mu_;
  std::mt19937_64 engine_;
};

}  // namespace lantern::server
