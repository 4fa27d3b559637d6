/*
 * Checks date-time text and arithmetic against fixed expected values. The fixture pins the process
 * to a UTC+8 zone around each test and puts the old zone back, because local text depends on the
 * TZ variable. Known moments are built from universal or local parts, formatted, parsed back and
 * compared by Unix seconds or by spans. One test swaps in a zone with daylight saving, and one
 * drives the shared clock service by hand.
 */
#include "engine/time/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace lantern {
namespace {

// Runs the test in a fixed zone (POSIX rule, no zone database needed):
// UTC+8 without daylight saving.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    had_ = tz != nullptr;
    // Copied at once: the pointer from getenv may no longer be valid after the setenv below.
    if (tz) old_ = tz;
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
  }
  // had_ tells a variable that was not set from one set to an empty text, so the environment ends
  // as it began. tzset makes the C library take up the change.
  void TearDown() override {
    if (had_) {
      ::setenv("TZ", old_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  bool had_ = false;
  std::string old_;
};

TEST_F(DateTimeTest, FormatsLocalAndUniversalText) {
  auto t = DateTime::FromUtc(2024, 2, 29, 17, 5, 9);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ToUniversalSortable(), "2024-02-29 17:05:09Z");
  // 17:05:09 plus 8 hours is 25:05:09, so the local date moves on a day, from the leap day to 1
  // March.
  EXPECT_EQ(t->ToString(), "2024-03-01 01:05:09");
  EXPECT_EQ(t->AddSeconds(0.999).ToString(), "2024-03-01 01:05:09") << "seconds are not rounded up";
  // Moments before 1970 have negative counts and must still give a valid time of day.
  EXPECT_EQ(DateTime::FromUnixSeconds(-1).ToUniversalSortable(), "1969-12-31 23:59:59Z");
}

TEST_F(DateTimeTest, ParsesTheTextsItWritesAndTheServersForms) {
  const DateTime utc = *DateTime::FromUtc(2000, 1, 1, 1, 1, 1);
  struct Case {
    const char* text;
    int64_t seconds_after;  // from 2000-01-01 01:01:01Z
  };
  // Offsets are subtracted to reach universal time: 03:01:01+02 is 01:01:01Z, and 20:01:01-05:00
  // on 31 December is 01:01:01Z the next day. Local midnight at UTC+8 is 16:00:00Z the day before,
  // 9 h 1 min 1 s ahead of the reference.
  const Case cases[] = {
      {"2000-1-1 01:01:01Z", 0},
      {"2000-01-01 01:01:01Z", 0},
      {"2000-01-01T01:01:01Z", 0},
      {"2000-01-01t01:01:01z", 0},
      {"2000-01-01 09:01:01", 0},  // local, UTC+8
      {"2000/1/1 9:1:1", 0},
      {"2000-01-01T09:01:01+08:00", 0},
      {"2000-01-01T09:01:01+0800", 0},
      {"2000-01-01T03:01:01+02", 0},
      {"1999-12-31T20:01:01-05:00", 0},
      {"  2000-01-01 01:01:01 Z ", 0},
      {"2000-01-01 01:01Z", -1},
      {"2000-01-01", -(9 * 3600 + 61)},  // local midnight
      {"2000-01-02T01:01:01.5Z", 86400},
  };
  for (const Case& c : cases) {
    auto t = DateTime::Parse(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->ToUnixSeconds() - utc.ToUnixSeconds(), c.seconds_after) << c.text;
  }
  // The table compares whole seconds, where the .5 is lost; the span shows that the parser kept
  // it.
  EXPECT_DOUBLE_EQ((*DateTime::Parse("2000-01-02T01:01:01.5Z") - utc).TotalSeconds(), 86400.5);

  DateTime now = DateTime::FromUnixSeconds(1766480000);
  EXPECT_EQ(DateTime::Parse(now.ToString()), now);
  EXPECT_EQ(DateTime::Parse(now.ToUniversalSortable()), now);
}

TEST_F(DateTimeTest, RejectsWhatIsNotADateTime) {
  for (const char* text : {"",
                           "   ",
                           "now",
                           "2000",
                           "2000-01",
                           "2000-13-01",
                           "2000-02-30 00:00:00",
                           "2001-02-29",
                           "2000-01-01 24:00:00",
                           "2000-01-01 23:60:00",
                           "2000-01-01 23:59:60",
                           "2000-01-01 1",
                           "2000-01-01 01:01:01X",
                           "2000-01-01 01:01:01+8",
                           "2000-01-01 01:01:01+19:00",
                           "2000-01/01",
                           "20000-01-01",
                           "0-01-01",
                           "2000-01-01 01:01:01.",
                           "2000-01-01T",
                           "2000-01-01 01:01:01Z trailing"}) {
    EXPECT_FALSE(DateTime::Parse(text)) << text;
  }
}

TEST_F(DateTimeTest, ArithmeticAndSpanComponents) {
  DateTime a = *DateTime::FromLocal(2024, 1, 1, 23, 0, 0);
  DateTime b = a.AddHours(6).AddMinutes(1).AddSeconds(5);
  // 23:00 plus 6 hours crosses midnight to 05:00.
  EXPECT_EQ(b.ToString(), "2024-01-02 05:01:05");
  TimeSpan d = b - a;
  EXPECT_EQ(d.TotalSeconds(), 6 * 3600 + 65);
  EXPECT_EQ(d.Hours(), 6);
  EXPECT_EQ(d.Minutes(), 1);
  EXPECT_EQ(d.Seconds(), 5);
  EXPECT_LT(a, b);
  TimeSpan back = a - b;
  // Truncation toward zero gives -6 and -5 here; rounding down would give -7 hours.
  EXPECT_EQ(back.Hours(), -6);
  EXPECT_EQ(back.Seconds(), -5);
  TimeSpan long_span = TimeSpan::FromSeconds(2 * 86400 + 3 * 3600 + 4 * 60 + 5.75);
  EXPECT_EQ(long_span.Days(), 2);
  EXPECT_EQ(long_span.Hours(), 3);
  EXPECT_EQ(long_span.Minutes(), 4);
  EXPECT_EQ(long_span.Seconds(), 5);
  EXPECT_DOUBLE_EQ(long_span.TotalHours(), 51 + (4 * 60 + 5.75) / 3600);
  EXPECT_EQ(a + (b - a), b);
}

TEST_F(DateTimeTest, NowComesFromTheClockService) {
  Clock& clock = Clock::Get();
  // The clock is shared by the whole process, so its mode is put back at the end.
  bool was_virtual = clock.IsVirtual();
  clock.SetVirtual(true);
  DateTime before = DateTime::Now();
  clock.Advance(90);
  EXPECT_EQ((DateTime::Now() - before).TotalSeconds(), 90);
  clock.SetVirtual(was_virtual);
}

TEST_F(DateTimeTest, LocalTimeFollowsDaylightSaving) {
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  ::tzset();
  auto winter = DateTime::Parse("2024-01-15 12:00:00");
  auto summer = DateTime::Parse("2024-07-15 12:00:00");
  ASSERT_TRUE(winter && summer);
  // The rule is five hours behind universal time in winter and four in summer, so the same local
  // noon is 17:00Z and 16:00Z. TearDown undoes this zone too.
  EXPECT_EQ(winter->ToUniversalSortable(), "2024-01-15 17:00:00Z");
  EXPECT_EQ(summer->ToUniversalSortable(), "2024-07-15 16:00:00Z");
  EXPECT_EQ(summer->ToString(), "2024-07-15 12:00:00");
}

}  // namespace
}  // namespace lantern
