/*
 * Compares the local day stored at the last free draw with today's: TakeFreeDraw writes the day
 * that FreeDrawDue reads, and FreeDrawSecondsLeft builds on that answer.
 */
#include "server/lottery_day.h"

#include "server/game_time.h"

namespace lantern::server {

int64_t PlayerUtcOffset(const Player& p) {
  return p.utc_offset;
}

bool FreeDrawDue(const Player& p, int64_t now) {
  return p.gacha_free_day != LocalDay(now, PlayerUtcOffset(p));
}

int64_t FreeDrawSecondsLeft(const Player& p, int64_t now) {
  return FreeDrawDue(p, now) ? 0 : SecondsToLocalMidnight(now, PlayerUtcOffset(p));
}

void TakeFreeDraw(Player& p, int64_t now) {
  p.gacha_free_day = LocalDay(now, PlayerUtcOffset(p));
}

}  // namespace lantern::server
