/*
 * Checks the exact text that composite formatting produces for numbers, strings and dates. Number
 * and string cases run through one table, while dates start from a local calendar time so that the
 * results do not depend on the machine's time zone.
 */
#include "engine/ui/format.h"

#include <gtest/gtest.h>

#include <ctime>

namespace lantern {
namespace {

TEST(Format, CompositeItemsAndNumberSpecs) {
  // Each row holds a format, its arguments and the expected text; a new case needs only a new row.
  struct Case {
    const char* fmt;
    std::vector<FormatArg> args;
    const char* want;
  } cases[] = {
      {"{0}/{1}", {3, 10}, "3/10"},
      {"x{0}", {12}, "x12"},
      {"{0:00}:{1:00}", {5, 7}, "05:07"},
      {"scene_{0:00}", {123}, "scene_123"},
      {"gifeshop_coin_{0:000}", {7}, "gifeshop_coin_007"},
      {"{0:0}%", {45.6}, "46%"},
      {"{0:0}%", {0.5}, "1%"},  // half away from zero
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N0}%", {99.5}, "100%"},
      {"{0:N2}", {-1234.5}, "-1,234.50"},
      {"{0:0.##} MB", {1.5}, "1.5 MB"},
      {"{0:0.##} MB", {2.0}, "2 MB"},
      {"{0:0.##}", {0.125}, "0.13"},
      {"{0:0.0}", {-0.04}, "0.0"},
      {"{0:F1}", {2.25f}, "2.3"},
      {"{0:D3}", {-7}, "-007"},
      {"{0}", {1.5}, "1.5"},
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {"<b>"}, "<b>"},
      {"{{0}} {0}", {1}, "{0} 1"},
      {"{1} {0}", {"a"}, "{1} a"},  // a missing argument stays as written
      {"{x} {0", {1}, "{x} {0"},    // malformed items stay too
      {"[{0,4}|{0,-4}]", {12}, "[  12|12  ]"},
  };
  // The format is streamed into the failure message to show which row failed.
  for (auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.want) << c.fmt;
}

TEST(Format, DatesInLocalTime) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 9;
  tm.tm_hour = 14;
  tm.tm_min = 5;
  tm.tm_sec = 3;
  // A negative value lets mktime work out whether daylight saving time applies.
  tm.tm_isdst = -1;
  WallTime t = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  EXPECT_EQ(Format("{0}", {t}), "2024/03/09 14:05:03");
  EXPECT_EQ(Format("{0:MM-dd HH:mm}", {t}), "03-09 14:05");
  // Single letters add no padding, and the quotes keep the letters of "at" from being read as
  // fields.
  EXPECT_EQ(FormatDate(t, "yy/M/d h:mm tt 'at' s"), "24/3/9 2:05 PM at 3");
}

}  // namespace
}  // namespace lantern
