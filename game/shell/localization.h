// Text lookup by integer key in the player's language, and composite
// formatting of content texts ("{0}", "{1}").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/clock.h"

class Localization {
 public:
  // The localized text of a key in the current language; set once the
  // localization sheet is loaded. Without it, or without a row, a key reads
  // "Not found " followed by its digits.
  static inline std::function<std::optional<std::string>(int)> lookup;
  static std::string GetString(int pkey);
  // Replaces "{0}", "{1}", ... with the arguments.
  static std::string Format(const std::string& fmt, const std::vector<std::string>& args);
};

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string FormatDateTime(lantern::WallTime t);
// Whether one UTF-8 character is a letter or digit of any script.
bool IsWordCodePoint(const std::string& utf8_char);
