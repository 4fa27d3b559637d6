// The default text form of a value in log lines: texts as they are, whole
// numbers in decimal, fractions in their shortest round-trip form, booleans
// as "True"/"False".
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

inline std::string ValueText(std::string_view s) {
  return std::string(s);
}
inline std::string ValueText(const std::string& s) {
  return s;
}
inline std::string ValueText(const char* s) {
  return s ? std::string(s) : std::string();
}
inline std::string ValueText(bool b) {
  return b ? "True" : "False";
}

template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
std::string ValueText(T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
