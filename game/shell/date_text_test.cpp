/*
 * Checks that written texts read back, that zones and short forms are understood, and that
 * malformed texts are refused. Expected moments are built by Utc without the parser, so they don't
 * depend on the local time zone. Durations are tested at ordinary, huge and not-a-number values.
 */
#include "game/shell/date_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

lantern::WallTime Utc(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

TEST(DateText, WrittenTextReadsBackToTheSameSecond) {
  // The text holds no fractions, so the moment is cut to whole seconds before comparing.
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  std::string text = DateTimeText(now);
  ASSERT_EQ(text.size(), 19u) << text;
  EXPECT_EQ(ParseDateTime(text), now);
}

TEST(DateText, ReadsIsoFormsWithZonesAndUnpaddedParts) {
  auto ref = Utc(2026, 12, 23, 10, 4, 5);
  EXPECT_EQ(ParseDateTime("2026-12-23T10:04:05Z"), ref);
  EXPECT_EQ(ParseDateTime("2026-12-23 10:04:05Z"), ref);
  EXPECT_EQ(ParseDateTime("2026-12-23T18:04:05+08:00"), ref);
  EXPECT_EQ(ParseDateTime("2026-12-23T18:04:05+0800"), ref);
  EXPECT_EQ(ParseDateTime("2026-12-23T05:04:05-05"), ref);
  EXPECT_EQ(ParseDateTime("2026-12-23T10:04:05.250Z"), ref);
  EXPECT_EQ(ParseDateTime("2000-1-1 01:01:01Z"), Utc(2000, 1, 1, 1, 1, 1));
  EXPECT_EQ(ParseDateTime("2026/12/23 10:04Z"), Utc(2026, 12, 23, 10, 4, 0));
  EXPECT_EQ(ParseDateTime(" 2024-02-29 "), ParseDateTime("2024-02-29 00:00:00"));
}

TEST(DateText, RefusesTextsThatAreNoDateTime) {
  // Besides plain nonsense, these cover near misses: a leap day in 2025, hour 24, mixed
  // separators, a T without a time and a one-digit offset.
  for (const char* bad : {"", "soon", "2026-13-01", "2026-04-31", "2025-02-29", "2026-12-23 24:00:00",
                          "2026-12-23 10:60", "2026-12-23 10:04:05 trailing", "2026-12/23", "2026-12-23T",
                          "2026-12-23T10:04:05+8", "0-01-01", "99999-01-01"}) {
    EXPECT_FALSE(ParseDateTime(bad).has_value()) << bad;
  }
}

TEST(DateText, DurationsBecomeDueTimesWithinRange) {
  auto now = lantern::Clock::Get().Now();
  auto later = SecondsFromNow(30);
  EXPECT_GE(later - now, std::chrono::seconds(30));
  EXPECT_LT(later - now, std::chrono::seconds(31));
  // The bound of 101 years of 366 days lies just above the 100-year limit.
  EXPECT_LT(SecondsFromNow(1e300), now + std::chrono::hours(24 * 366 * 101));
  EXPECT_LT(SecondsFromNow(-1e300), now);
  auto nan = SecondsFromNow(std::nan(""));
  EXPECT_LT(nan - now, std::chrono::seconds(1));
}

}  // namespace
