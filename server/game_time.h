// The server's own timekeeping: server days (UTC), date-time texts, and the
// energy clock that refills one point per period up to the cap. Timers are
// kept as due times and turned into "seconds left" only when replying.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/player_store.h"

namespace lantern::server {

inline constexpr int64_t kSecondsPerDay = 86400;
inline constexpr int64_t kEnergyPeriod = 60;  // seconds per energy point

// Day number since the epoch (UTC) of a moment.
int64_t ServerDay(int64_t now);

// The widest time zone offsets there are (seconds east of UTC).
inline constexpr int64_t kMinUtcOffset = -12 * 3600, kMaxUtcOffset = 14 * 3600;
// The calendar day a moment falls on where the clocks are `utc_offset`
// seconds ahead of UTC: day numbers that turn at local midnight.
int64_t LocalDay(int64_t now, int64_t utc_offset);
// Seconds from `now` to the next midnight of that zone (1 to 86400).
int64_t SecondsToLocalMidnight(int64_t now, int64_t utc_offset);
// The player's calendar day, by the time zone the player's device gave.
int64_t PlayerDay(const Player& p, int64_t now);
// "YYYY-MM-DD HH:MM:SS" (UTC).
std::string FormatTime(int64_t epoch_seconds);

// The shortest time the client is asked to wait before checking again.
inline constexpr int64_t kMinCheckSeconds = 5;

// Applies the energy refilled since the anchor; true when anything changed.
// While energy is full the anchor stands still: the period starts when
// energy drops below the cap (SetItemCount re-anchors it then).
bool AdvanceEnergy(Player& p, int64_t now);
// Seconds until the next energy point (a whole period when full).
int64_t EnergySecondsLeft(const Player& p, int64_t now);

// A stored due time as seconds left: -1 for none, 0 when already due.
int64_t SecondsLeft(std::optional<int64_t> due, int64_t now);
// A due time the client polls on: -1 for none, else at least kMinCheckSeconds.
int64_t NextCheckSeconds(std::optional<int64_t> due, int64_t now);

}  // namespace lantern::server
