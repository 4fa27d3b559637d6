// What every purchase rule (lottery, shop, packs, energy) checks before it
// writes: prices in 64-bit arithmetic, a count that would pass the largest
// a reply can carry, and the currency held. A refused purchase changes
// nothing, so a rule runs every check first and only then pays and grants.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "server/database.h"
#include "server/player_store.h"

namespace lantern::server {

// Counts travel as 32-bit integers.
inline constexpr int64_t kMaxItemCount = std::numeric_limits<int32_t>::max();

// `count` units at `unit` each; none when either is negative or the total
// is more than any count can hold.
std::optional<int64_t> TotalPrice(int64_t unit, int64_t count);
// Whether `held` plus `gain` (both counts) still fits a count.
inline bool FitsCount(int64_t held, int64_t gain) {
  return gain >= 0 && held <= kMaxItemCount - gain;
}

// The refusal code for a price in `currency` (coins 420, Cash 421, any other
// item 422) the player cannot pay, or none when it can be paid.
std::optional<std::string_view> CannotPay(Database& db, const Player& p, int64_t currency, int64_t price);
// Takes a price already checked with CannotPay.
void Pay(Database& db, Player& p, int64_t currency, int64_t price);

}  // namespace lantern::server
