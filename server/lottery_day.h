// The lottery's free draw is one per calendar day of the player, counted in
// the player's own time zone: a player in UTC+8 gets the next one at local
// midnight, not at 08:00. The offset is seconds east of UTC.
#pragma once

#include <cstdint>

#include "server/game_time.h"
#include "server/player_store.h"

namespace lantern::server {

// The player's time zone offset, as the player's device last sent it.
int64_t PlayerUtcOffset(const Player& p);

// Whether the player's free draw of today is still to be taken, and the
// seconds the client waits for the next one (0 while it is due).
bool FreeDrawDue(const Player& p, int64_t now);
int64_t FreeDrawSecondsLeft(const Player& p, int64_t now);
// Marks today's free draw as taken.
void TakeFreeDraw(Player& p, int64_t now);

}  // namespace lantern::server
