// The item ids with fixed meanings, and the starting amounts of a new profile.
#pragma once

#include <cstdint>

namespace lantern::server::item {

inline constexpr int32_t kETicket = 2019960;
inline constexpr int32_t kEnergy = 2019970;
inline constexpr int32_t kCoin = 2019980;
inline constexpr int32_t kCash = 2019990;
inline constexpr int32_t kStone = 2013010;
inline constexpr int32_t kMagicChip = 2013020;
inline constexpr int32_t kCatFood = 2010600;
inline constexpr int32_t kMedicine = 2010160;
inline constexpr int32_t kFirstOutfit = 2020010;
inline constexpr int32_t kLeatherOutfit = 2020030, kStrawHat = 2020040;
inline constexpr int32_t kTutorialRecipe = 2010010;

// True for the counts kept in the player row rather than the items table.
inline constexpr bool IsCurrency(int64_t id) {
  return id == kEnergy || id == kCoin || id == kCash;
}

}  // namespace lantern::server::item
