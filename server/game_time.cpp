/*
 * Turns epoch seconds into day numbers, date texts and remaining times, and refills a player's
 * energy. Day boundaries come from ServerDay, with a zone applied by shifting the moment first.
 * AdvanceEnergy moves energy and its anchor together and EnergySecondsLeft reads the same pair, so
 * advancing first gives the exact countdown.
 */
#include "server/game_time.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace lantern::server {

int64_t ServerDay(int64_t now) {
  // Floor division, so moments before the epoch fall on earlier days.
  return now >= 0 ? now / kSecondsPerDay : -((-now + kSecondsPerDay - 1) / kSecondsPerDay);
}

int64_t LocalDay(int64_t now, int64_t utc_offset) {
  return ServerDay(now + std::clamp(utc_offset, kMinUtcOffset, kMaxUtcOffset));
}

int64_t PlayerDay(const Player& p, int64_t now) {
  return LocalDay(now, p.utc_offset);
}

int64_t SecondsToLocalMidnight(int64_t now, int64_t utc_offset) {
  const int64_t offset = std::clamp(utc_offset, kMinUtcOffset, kMaxUtcOffset);
  // The day's end is found in shifted time, then shifted back: now 0 with offset 3600 gives 86400
  // - 3600 = 82800. Exactly at midnight it gives 86400, not 0.
  return (ServerDay(now + offset) + 1) * kSecondsPerDay - offset - now;
}

std::string FormatTime(int64_t epoch_seconds) {
  std::time_t t = static_cast<std::time_t>(epoch_seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "1970-01-01 00:00:00";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool AdvanceEnergy(Player& p, int64_t now) {
  if (p.energy >= p.energy_cap || now <= p.energy_anchor) return false;
  int64_t points = (now - p.energy_anchor) / kEnergyPeriod;
  if (points <= 0) return false;
  p.energy = std::min(p.energy_cap, p.energy + points);
  // Below the cap the anchor moves by whole periods, so a started one still counts: anchor 100 and
  // now 250 give 2 points and anchor 220.
  p.energy_anchor = p.energy >= p.energy_cap ? now : p.energy_anchor + points * kEnergyPeriod;
  return true;
}

int64_t EnergySecondsLeft(const Player& p, int64_t now) {
  if (p.energy >= p.energy_cap) return kEnergyPeriod;
  return std::clamp<int64_t>(kEnergyPeriod - (now - p.energy_anchor), 1, kEnergyPeriod);
}

int64_t SecondsLeft(std::optional<int64_t> due, int64_t now) {
  if (!due) return -1;
  return std::max<int64_t>(0, *due - now);
}

int64_t NextCheckSeconds(std::optional<int64_t> due, int64_t now) {
  if (!due) return -1;
  return std::max<int64_t>(kMinCheckSeconds, *due - now);
}

}  // namespace lantern::server
