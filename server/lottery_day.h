// The lottery's free draw is one per calendar day of the player, counted in
// the player's own time zone: a player in UTC+8 gets the next one at local
// midnight, not at 08:00. The offset is seconds east of UTC.
#pragma once

#include <cstdint>

#include "server/player_store.h"

namespace lantern::server {

// Day number of a moment on the calendar of a zone `utc_offset` seconds
// east of UTC (negative moments and offsets round towards the past).
int64_t LocalDay(int64_t now, int64_t utc_offset);
// Seconds from `now` to the next local midnight (1 .. 86400).
int64_t SecondsToLocalMidnight(int64_t now, int64_t utc_offset);

// The player's time zone offset. Every player is on UTC until profiles
// carry a zone of their own.
int64_t PlayerUtcOffset(const Player& p);

// Whether the player's free draw of today is still to be taken, and the
// seconds the client waits for the next one (0 while it is due).
bool FreeDrawDue(const Player& p, int64_t now);
int64_t FreeDrawSecondsLeft(const Player& p, int64_t now);
// Marks today's free draw as taken.
void TakeFreeDraw(Player& p, int64_t now);

}  // namespace lantern::server
