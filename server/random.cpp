/*
 * Draws uniform integers from a 64-bit Mersenne Twister. A request's generator keeps a pointer to
 * its source, which must outlive it, and takes its seed there in Between.
 */
#include "server/random.h"

#include <sodium.h>

namespace lantern::server {

Random::Random(std::optional<uint64_t> seed) {
  uint64_t s = 0;
  if (seed) {
    s = *seed;
  } else {
    randombytes_buf(&s, sizeof s);
  }
  engine_.seed(s);
}

Random Random::ForRequest(Random& source) {
  Random r{ForRequestTag{}};
  r.source_ = &source;
  return r;
}

Random::Random(Random&& other) noexcept
    : source_(other.source_), seed_(other.seed_), engine_(std::move(other.engine_)) {}

uint64_t Random::Next() {
  std::lock_guard lock(mu_);
  return engine_();
}

void Random::Rewind() {
  std::lock_guard lock(mu_);
  // seed_ is set only by a request's first draw, so before that, or on the server's own generator,
  // this does nothing.
  if (seed_) engine_.seed(*seed_);
}

int64_t Random::Between(int64_t lo, int64_t hi) {
  if (hi <= lo) return lo;
  std::lock_guard lock(mu_);
  if (source_ && !seed_) {
    seed_ = source_->Next();
    engine_.seed(*seed_);
  }
  // The distribution is written out rather than std::uniform_int_distribution,
  // whose algorithm differs between standard libraries.
  uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
  if (span == 0) return static_cast<int64_t>(engine_());
  // Draws from limit up are thrown away to keep the remainder even: for a span of 10, the top six
  // values.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return lo + static_cast<int64_t>(draw % span);
}

}  // namespace lantern::server
