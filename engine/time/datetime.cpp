/*
 * Converts between calendar parts, text and points in time, in UTC or the machine's local zone.
 * FromUtc and FromLocal check the parts and then use the chrono calendar or mktime. Parse walks
 * the text with a Reader, passes the parts to one of those two, and then applies the zone offset
 * and the fraction. Input that does not fit gives nullopt.
 */
#include "engine/time/datetime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace lantern {

namespace {

using namespace std::chrono;

// The ranges are checked before the casts to unsigned. ok() knows the month lengths: 2024-02-29
// passes and 2023-02-29 does not.
bool ValidParts(int y, int mo, int d, int h, int mi, int s) {
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
    return false;
  return d >= 1 && year_month_day(year(y), month(unsigned(mo)), day(unsigned(d))).ok();
}

// Whole seconds since the epoch, rounded down (also before 1970).
int64_t FloorSeconds(system_clock::time_point tp) {
  // Half a second before the epoch gives -1, where a plain cast would give 0.
  return floor<seconds>(tp.time_since_epoch()).count();
}

std::string Format(const std::tm& tm, bool zulu) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d%s", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, zulu ? "Z" : "");
  return buf;
}

// A small cursor over the text being parsed.
struct Reader {
  std::string_view s;
  size_t i = 0;
  bool End() const { return i >= s.size(); }
  // Returns a zero character at the end, so callers can compare without testing End first.
  char Peek() const { return End() ? '\0' : s[i]; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  void SkipSpaces() {
    while (Peek() == ' ') ++i;
  }
  // 1..max_digits decimal digits.
  bool Number(int max_digits, int& out) {
    // Stops after `max_digits` and leaves the rest: four digits of "20245" read 2024. `out` is set
    // to 0 when no digit is found.
    int n = 0, v = 0;
    while (n < max_digits && Peek() >= '0' && Peek() <= '9') {
      v = v * 10 + (s[i++] - '0');
      ++n;
    }
    out = v;
    return n > 0;
  }
};

}  // namespace

TimeSpan TimeSpan::FromSeconds(double s) {
  // Rounds to the nearest microsecond, where a cast would cut off the remainder.
  return TimeSpan(Duration(int64_t(std::llround(s * 1e6))));
}

std::optional<DateTime> DateTime::FromUtc(int y, int mo, int d, int h, int mi, int s) {
  if (!ValidParts(y, mo, d, h, mi, s)) return std::nullopt;
  sys_days days{year_month_day(year(y), month(unsigned(mo)), day(unsigned(d)))};
  return DateTime(system_clock::time_point(days) + hours(h) + minutes(mi) + seconds(s));
}

std::optional<DateTime> DateTime::FromLocal(int y, int mo, int d, int h, int mi, int s) {
  if (!ValidParts(y, mo, d, h, mi, s)) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;  // let the zone rules decide
  tm.tm_yday = -1;   // stays -1 only when mktime fails (-1 is also a valid time)
  std::time_t t = std::mktime(&tm);
  if (tm.tm_yday == -1) return std::nullopt;
  return FromUnixSeconds(int64_t(t));
}

int64_t DateTime::ToUnixSeconds() const {
  return FloorSeconds(tp_);
}

DateTime DateTime::AddSeconds(double s) const {
  return *this + TimeSpan::FromSeconds(s);
}

TimeSpan DateTime::operator-(DateTime earlier) const {
  return TimeSpan(duration_cast<TimeSpan::Duration>(tp_ - earlier.tp_));
}

std::string DateTime::ToString() const {
  std::time_t t = std::time_t(FloorSeconds(tp_));
  std::tm tm{};
  // Fills the local tm, where localtime would write to a buffer shared by the whole process.
  localtime_r(&t, &tm);
  return Format(tm, false);
}

std::string DateTime::ToUniversalSortable() const {
  std::time_t t = std::time_t(FloorSeconds(tp_));
  std::tm tm{};
  gmtime_r(&t, &tm);
  return Format(tm, true);
}

// `zoneless_utc` matters just for text without a zone; a Z or an offset overrides it.
std::optional<DateTime> DateTime::Parse(std::string_view text, bool zoneless_utc) {
  Reader r{text};
  r.SkipSpaces();
  int y, mo, d, h = 0, mi = 0, s = 0;
  if (!r.Number(4, y)) return std::nullopt;
  char sep = r.Peek();
  if (sep != '-' && sep != '/') return std::nullopt;
  ++r.i;
  // The second separator must equal the first, so 2024-03/05 is refused.
  if (!r.Number(2, mo) || !r.Eat(sep) || !r.Number(2, d)) return std::nullopt;

  int64_t micros = 0;
  size_t before_time = r.i;
  if (r.Eat('T') || r.Eat('t') || r.Eat(' ')) {
    r.SkipSpaces();
    if (r.Number(2, h)) {
      if (!r.Eat(':') || !r.Number(2, mi)) return std::nullopt;
      if (r.Eat(':')) {
        if (!r.Number(2, s)) return std::nullopt;
        if (r.Eat('.') || r.Eat(',')) {
          int digits = 0;
          int64_t scale = 100000;
          while (r.Peek() >= '0' && r.Peek() <= '9') {
            // Digits after the sixth are read but dropped. ".25" gives 2 * 100000 + 5 * 10000 =
            // 250000 microseconds.
            if (digits++ < 6) {
              micros += (r.s[r.i] - '0') * scale;
              scale /= 10;
            }
            ++r.i;
          }
          if (digits == 0) return std::nullopt;
        }
      }
    } else {
      // Stepping back also returns a 'T', so a date that ends in "T" fails at the End test.
      r.i = before_time;  // a date followed by spaces only
    }
  }

  r.SkipSpaces();
  bool utc = zoneless_utc;
  int offset_minutes = 0;
  if (r.Eat('Z') || r.Eat('z')) {
    utc = true;
  } else if (r.Peek() == '+' || r.Peek() == '-') {
    int sign = r.Peek() == '-' ? -1 : 1;
    ++r.i;
    size_t start = r.i;
    int oh = 0, om = 0;
    // Offset hours need exactly two digits. +05, +05:30 and +0530 pass, +5 does not.
    if (!r.Number(2, oh) || r.i - start != 2) return std::nullopt;
    if (r.Eat(':')) {
      start = r.i;
      if (!r.Number(2, om) || r.i - start != 2) return std::nullopt;
    } else if (r.Peek() >= '0' && r.Peek() <= '9') {
      start = r.i;
      if (!r.Number(2, om) || r.i - start != 2) return std::nullopt;
    }
    if (oh > 18 || om > 59) return std::nullopt;
    utc = true;
    // The sign covers the minutes too: -03:30 is -210.
    offset_minutes = sign * (oh * 60 + om);
  }
  r.SkipSpaces();
  if (!r.End()) return std::nullopt;

  std::optional<DateTime> base = utc ? FromUtc(y, mo, d, h, mi, s) : FromLocal(y, mo, d, h, mi, s);
  if (!base) return std::nullopt;
  // Local time minus its offset is UTC: 12:00+02:00 becomes 10:00. The fraction is added here
  // because the parts hold whole seconds.
  return DateTime(base->tp_ - minutes(offset_minutes) +
                  duration_cast<system_clock::duration>(microseconds(micros)));
}

}  // namespace lantern
