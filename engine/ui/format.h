// Composite formatting of content texts: "{0}", "{1:00}", "{0:000}",
// "{0:0}%", "{0:N0}", "{0:0.##}", "{0:yyyy/MM/dd HH:mm}", "{{" and "}}".
// Numbers are written as the invariant culture writes them (grouping ',',
// decimal point '.'); a fraction rounds half away from zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/time/clock.h"

namespace lantern {

// One argument of a composite format.
struct FormatArg {
  std::variant<int64_t, double, float, std::string, WallTime> v;
  FormatArg(int i) : v(int64_t(i)) {}
  FormatArg(long i) : v(int64_t(i)) {}
  FormatArg(long long i) : v(int64_t(i)) {}
  FormatArg(unsigned i) : v(int64_t(i)) {}
  FormatArg(double d) : v(d) {}
  FormatArg(float f) : v(f) {}
  FormatArg(std::string s) : v(std::move(s)) {}
  FormatArg(const char* s) : v(std::string(s)) {}
  FormatArg(std::string_view s) : v(std::string(s)) {}
  FormatArg(WallTime t) : v(t) {}
};

// Replaces each "{index[,width][:pattern]}" with its argument. An index without
// an argument or a malformed item is left as written.
std::string Format(std::string_view fmt, const std::vector<FormatArg>& args);
// One value written with a format pattern: custom numeric ("0", "00", "0.##",
// "#,0.0"), standard numeric ("N0", "N2", "F1", "D3", "X"), or empty for
// the default text (integers in decimal, fractions in their shortest form).
std::string FormatNumber(double value, std::string_view pattern);
std::string FormatInt(int64_t value, std::string_view pattern);
// A date-time in local time with a custom date pattern ("yyyy/MM/dd HH:mm:ss",
// "MM-dd", "HH:mm", "tt", literal text in quotes). Empty pattern:
// "yyyy/MM/dd HH:mm:ss".
std::string FormatDate(WallTime t, std::string_view pattern);
// The shortest text that reads back as the same number ("1.5", "2", "0.1").
std::string ShortestNumber(double v);
std::string ShortestNumber(float v);

}  // namespace lantern
