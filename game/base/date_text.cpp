/*
 * Thin conversions between moments and the engine's DateTime texts, plus the sum that turns a
 * duration into a due time.
 */
#include "game/base/date_text.h"

#include <algorithm>

#include "engine/time/datetime.h"

std::string DateTimeText(lantern::WallTime t) {
  return lantern::DateTime(t).ToString();
}

std::optional<lantern::WallTime> ParseDateTime(std::string_view text) {
  auto t = lantern::DateTime::Parse(text);
  if (!t) return std::nullopt;
  return t->time_point();
}

std::optional<lantern::WallTime> ParseReplyDateTime(std::string_view text) {
  auto t = lantern::DateTime::Parse(text, true);
  if (!t) return std::nullopt;
  return t->time_point();
}

lantern::WallTime SecondsFromNow(double seconds) {
  constexpr double kLimit = 100.0 * 365 * 24 * 3600;
  // NaN is unequal to itself; std::clamp would pass it through to the integer cast, so it is
  // zeroed first.
  if (!(seconds == seconds)) seconds = 0;
  seconds = std::clamp(seconds, -kLimit, kLimit);
  return lantern::Clock::Get().Now() +
         std::chrono::duration_cast<lantern::WallTime::duration>(std::chrono::duration<double>(seconds));
}
