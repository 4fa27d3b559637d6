// Item counts of a player whatever their storage: energy, coins and Cash are
// fields of the player row, every other item a row of the items table. Counts
// stay within 0 .. INT32_MAX because replies carry them as 32-bit integers.
#pragma once

#include <cstdint>

#include "server/database.h"
#include "server/player_store.h"

namespace lantern::server {

int64_t ItemCount(Database& db, const Player& p, int64_t item_id);
// Sets a count (clamped into range); energy is also capped at the player's cap.
void SetItemCount(Database& db, Player& p, int64_t item_id, int64_t nums);
// Adds (or with a negative amount removes) pieces; returns the new count.
int64_t AddItem(Database& db, Player& p, int64_t item_id, int64_t amount);

}  // namespace lantern::server
