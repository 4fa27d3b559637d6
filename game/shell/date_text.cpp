/*
 * Writes, computes and reads date-times as wall-clock moments. The parser walks the text once with
 * a shared index: Digits and Eat move it forward only over what they accept. The parts are then
 * range-checked and converted, as universal time when a zone was given and as local time
 * otherwise. Text left over at the end makes the whole parse fail.
 */
#include "game/shell/date_text.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "game/shell/localization.h"

std::string DateTimeText(lantern::WallTime t) {
  return FormatDateTime(t);
}

lantern::WallTime SecondsFromNow(double seconds) {
  constexpr double kLimit = 100.0 * 365 * 24 * 3600;
  // Only not-a-number differs from itself. It must go before the clamp, which would let it through
  // to the integer conversion.
  if (!(seconds == seconds)) seconds = 0;
  seconds = std::clamp(seconds, -kLimit, kLimit);
  return lantern::Clock::Get().Now() +
         std::chrono::duration_cast<lantern::WallTime::duration>(std::chrono::duration<double>(seconds));
}

namespace {

// Reads 1 to `max` digits.
bool Digits(std::string_view s, size_t& i, size_t max, int& out) {
  size_t start = i;
  out = 0;
  while (i < s.size() && i - start < max && std::isdigit(static_cast<unsigned char>(s[i]))) {
    out = out * 10 + (s[i] - '0');
    ++i;
  }
  return i > start;
}

bool Eat(std::string_view s, size_t& i, char c) {
  if (i < s.size() && s[i] == c) {
    ++i;
    return true;
  }
  return false;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

std::optional<lantern::WallTime> ParseDateTime(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  size_t i = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  if (!Digits(s, i, 4, y)) return std::nullopt;
  // The first separator is remembered and required again, so 2026-12/23 fails.
  char sep = i < s.size() ? s[i] : 0;
  if (sep != '-' && sep != '/') return std::nullopt;
  ++i;
  if (!Digits(s, i, 2, mo) || !Eat(s, i, sep) || !Digits(s, i, 2, d)) return std::nullopt;
  bool utc = false;
  int offset_min = 0;
  if (i < s.size() && (s[i] == ' ' || s[i] == 'T')) {
    ++i;
    if (!Digits(s, i, 2, h) || !Eat(s, i, ':') || !Digits(s, i, 2, mi)) return std::nullopt;
    if (Eat(s, i, ':')) {
      if (!Digits(s, i, 2, sec)) return std::nullopt;
      if (Eat(s, i, '.')) {
        int frac = 0;
        if (!Digits(s, i, 9, frac)) return std::nullopt;
      }
    }
    if (Eat(s, i, 'Z')) {
      utc = true;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      int sign = s[i] == '-' ? -1 : 1;
      ++i;
      int oh = 0, om = 0;
      size_t before = i;
      if (!Digits(s, i, 2, oh) || i - before != 2) return std::nullopt;
      Eat(s, i, ':');
      if (i < s.size()) {
        before = i;
        if (!Digits(s, i, 2, om) || i - before != 2) return std::nullopt;
      }
      if (oh > 23 || om > 59) return std::nullopt;
      utc = true;
      offset_min = sign * (oh * 60 + om);
    }
  }
  if (i != s.size()) return std::nullopt;
  // The month is checked before DaysIn uses it as an index. Without these checks the conversion
  // would roll April 31 over to May 1.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysIn(y, mo) || h > 23 || mi > 59 || sec > 59)
    return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = sec;
  tm.tm_isdst = -1;
  // The offset is subtracted: 18:04 at +08:00 less 480 minutes is 10:04 universal time.
  std::time_t t = utc ? timegm(&tm) - std::time_t(offset_min) * 60 : std::mktime(&tm);
  // The value -1 means failure but is also the last second of 1969 in universal time, so that date
  // is let through.
  if (t == std::time_t(-1) && !(y == 1969 && mo == 12 && d == 31)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}
