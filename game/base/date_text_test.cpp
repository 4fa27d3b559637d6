/*
 * Checks date-time texts in both directions and the bounds of SecondsFromNow against the running
 * clock.
 */
#include "game/base/date_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

lantern::WallTime Utc(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so December 2026 is 126 and 11; timegm reads
  // the fields as universal time, whatever the machine's zone.
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

TEST(DateText, WrittenTextReadsBackToTheSameSecond) {
  // The text carries no fraction of a second, so the moment is floored to compare equal.
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  std::string text = DateTimeText(now);
  ASSERT_EQ(text.size(), 19u) << text;
  EXPECT_EQ(ParseDateTime(text), now);
}

TEST(DateText, ReadsIsoTextsAndRefusesOthers) {
  auto ref = Utc(2026, 12, 23, 10, 4, 5);
  EXPECT_EQ(ParseDateTime("2026-12-23T10:04:05Z"), ref);
  // 18:04:05 at eight hours ahead is 10:04:05 universal time.
  EXPECT_EQ(ParseDateTime("2026-12-23T18:04:05+08:00"), ref);
  EXPECT_EQ(ParseDateTime("2000-1-1 01:01:01Z"), Utc(2000, 1, 1, 1, 1, 1));
  // April has 30 days, so the 31st must be refused, not rolled over.
  for (const char* bad : {"", "soon", "2026-04-31", "2026-12-23 10:04:05 trailing"})
    EXPECT_FALSE(ParseDateTime(bad).has_value()) << bad;
}

TEST(DateText, DurationsBecomeDueTimesWithinRange) {
  auto now = lantern::Clock::Get().Now();
  auto later = SecondsFromNow(30);
  EXPECT_GE(later - now, std::chrono::seconds(30));
  EXPECT_LT(later - now, std::chrono::seconds(31));
  EXPECT_LT(SecondsFromNow(1e300), now + std::chrono::hours(24 * 366 * 101));
  EXPECT_LT(SecondsFromNow(-1e300), now);
  auto nan = SecondsFromNow(std::nan(""));
  EXPECT_LT(nan - now, std::chrono::seconds(1));
}

}  // namespace
