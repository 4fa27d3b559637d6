/*
 * Gives one interface to counts kept in two places. Currencies are changed in the Player object
 * only and reach the database when the caller saves the player, while other items are written to
 * their table at once. AddItem is a read, a clamped set and a second read.
 */
#include "server/player_items.h"

#include <algorithm>
#include <limits>

#include "server/item_ids.h"

namespace lantern::server {

namespace {
constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();
}

int64_t ItemCount(Database& db, const Player& p, int64_t item_id) {
  switch (item_id) {
    case item::kEnergy: return p.energy;
    case item::kCoin: return p.game_coin;
    case item::kCash: return p.shop_coin;
    default: return StoredItemCount(db, p.id, item_id);
  }
}

void SetItemCount(Database& db, Player& p, int64_t item_id, int64_t nums) {
  nums = std::clamp<int64_t>(nums, 0, kMaxCount);
  switch (item_id) {
    case item::kEnergy:
      // Refilling counts from the moment energy drops below the cap.
      if (p.energy >= p.energy_cap && nums < p.energy_cap) p.energy_anchor = p.clock_at;
      // With a cap of 50, setting 80 stores 50.
      p.energy = std::min(nums, p.energy_cap);
      break;
    case item::kCoin: p.game_coin = nums; break;
    case item::kCash: p.shop_coin = nums; break;
    default: SetStoredItemCount(db, p.id, item_id, nums); break;
  }
}

int64_t AddItem(Database& db, Player& p, int64_t item_id, int64_t amount) {
  int64_t held = ItemCount(db, p, item_id);
  // Both operands lie within 32 bits, so the sum cannot overflow 64.
  int64_t clamped = std::clamp<int64_t>(amount, -kMaxCount, kMaxCount);
  SetItemCount(db, p, item_id, held + clamped);
  // Read back because the set may have clamped: holding 5 and adding -8 gives 0, not -3.
  return ItemCount(db, p, item_id);
}

}  // namespace lantern::server
