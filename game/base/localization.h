// Localized text by integer key in the player's language, the name tags
// "<player>" and "<Gil>", the language choice and its stored setting, and
// composite formatting of content texts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/clock.h"
#include "engine/ui/format.h"

class Localization {
 public:
  // One row of the localization sheet.
  struct Texts {
    std::string zh_CHT, zh_CHS, en_US;
  };
  using Table = std::function<std::optional<Texts>(int pkey)>;
  // The rows, once the localization sheet is loaded (null: none yet).
  static void SetTable(Table table) { table_ = std::move(table); }

  // The current language code ("zh-CHT", "zh-CHS", "en_US", "ja-JP"): the
  // device data's, or, before the device data exists, the one set here.
  static const std::string& CurrentLanguage();
  // Sets the current language without storing it.
  static void UseLanguage(const std::string& language);
  // The stored language or else the device's (through the device data).
  static void LoadLanguage();
  // Sets and stores the language.
  static void SaveLanguage(const std::string& language);

  // The display text of a key: the language's column, "\n" pairs made line
  // breaks, name tags replaced. Without the device data or a row:
  // "Not found " followed by the key.
  static std::string GetString(int pkey);
  // The language's column of a key with "\n" pairs made line breaks, but no
  // name tags replaced (for names the caller tags itself); none without a row.
  static std::optional<std::string> GetColumn(int pkey);

  static std::string Format(const std::string& fmt, const std::vector<lantern::FormatArg>& args) {
    return lantern::Format(fmt, args);
  }

 private:
  static inline std::string fallbackLanguage_;
  static inline Table table_;
};

namespace ToolKit {
// Replaces "<player>" with the player's name and then "<Gil>" with the man's
// name. Names are shown as typed: their own tags are not interpreted. Before
// the player's state is loaded the tags stay.
std::string GetTagtoName(const std::string& str);
}  // namespace ToolKit

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string FormatDateTime(lantern::WallTime t);
// Whether one UTF-8 character is a letter or digit of any script.
bool IsWordCodePoint(const std::string& utf8_char);
