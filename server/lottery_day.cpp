#include "server/lottery_day.h"

#include "server/game_time.h"

namespace lantern::server {

namespace {
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

int64_t LocalDay(int64_t now, int64_t utc_offset) {
  return FloorDiv(now + utc_offset, kSecondsPerDay);
}

int64_t SecondsToLocalMidnight(int64_t now, int64_t utc_offset) {
  return (LocalDay(now, utc_offset) + 1) * kSecondsPerDay - utc_offset - now;
}

int64_t PlayerUtcOffset(const Player&) {
  return 0;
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
