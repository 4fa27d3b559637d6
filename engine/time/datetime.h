// Wall-clock date-times as the game keeps, stores and shows them: a moment
// with local-time text forms, a parser for the texts it reads back or gets
// from the server, and spans between moments.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/clock.h"

namespace lantern {

// A signed duration with the components a countdown shows. Components are
// truncated toward zero, so a negative span has negative components.
class TimeSpan {
 public:
  using Duration = std::chrono::microseconds;
  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(Duration d) : d_(d) {}
  static TimeSpan FromSeconds(double s);

  Duration duration() const { return d_; }
  double TotalSeconds() const { return double(d_.count()) / 1e6; }
  double TotalMinutes() const { return TotalSeconds() / 60; }
  double TotalHours() const { return TotalSeconds() / 3600; }
  int64_t Days() const { return WholeSeconds() / 86400; }
  int64_t Hours() const { return WholeSeconds() / 3600 % 24; }
  int64_t Minutes() const { return WholeSeconds() / 60 % 60; }
  int64_t Seconds() const { return WholeSeconds() % 60; }

  auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t WholeSeconds() const { return d_.count() / 1000000; }
  Duration d_{0};
};

class DateTime {
 public:
  using TimePoint = std::chrono::system_clock::time_point;  // the same as WallTime

  DateTime() = default;  // 1970-01-01 00:00:00 UTC
  explicit DateTime(TimePoint tp) : tp_(tp) {}
  // "Now" on the clock service (virtual in tests and scripts).
  static DateTime Now() { return DateTime(Clock::Get().Now()); }
  // The machine's wall clock, bypassing the clock service.
  static DateTime SystemNow() { return DateTime(std::chrono::system_clock::now()); }
  // Nothing when a part is out of range (month 13, 31 April, hour 24, ...).
  static std::optional<DateTime> FromLocal(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0);
  static std::optional<DateTime> FromUtc(int year, int month, int day, int hour = 0, int minute = 0,
                                         int second = 0);
  static DateTime FromUnixSeconds(int64_t s) { return DateTime(TimePoint(std::chrono::seconds(s))); }

  TimePoint time_point() const { return tp_; }
  int64_t ToUnixSeconds() const;

  DateTime AddSeconds(double s) const;
  DateTime AddMinutes(double m) const { return AddSeconds(m * 60); }
  DateTime AddHours(double h) const { return AddSeconds(h * 3600); }
  DateTime operator+(TimeSpan s) const {
    return DateTime(tp_ + std::chrono::duration_cast<TimePoint::duration>(s.duration()));
  }
  TimeSpan operator-(DateTime earlier) const;
  auto operator<=>(const DateTime&) const = default;

  // "YYYY-MM-DD HH:MM:SS" in local time; Parse reads it back.
  std::string ToString() const;
  // "YYYY-MM-DD HH:MM:SSZ" in universal time.
  std::string ToUniversalSortable() const;

  // Reads "Y-M-D H:M:S" (parts with or without zero padding, '-' or '/'
  // between the date parts, a space or 'T' before the time, optional
  // seconds and fraction), and a date alone (midnight). Without a zone the
  // text is local time; a trailing 'Z' or an offset (+08:00, +0800, -05)
  // makes it universal time. Nothing when the text is not such a date-time.
  // `zoneless_utc` reads a text without a zone as universal time instead
  // (what a peer that keeps universal time sends).
  static std::optional<DateTime> Parse(std::string_view text, bool zoneless_utc = false);

 private:
  TimePoint tp_{};
};

}  // namespace lantern
