/*
 * Looks texts up through a replaceable hook, fills numbered placeholders, prints local time and
 * classifies single UTF-8 characters.
 */
#include "game/shell/localization.h"

#include <clocale>
#include <ctime>
#include <cwctype>
#include <locale.h>

std::string Localization::GetString(int pkey) {
  if (lookup) {
    if (auto s = lookup(pkey)) return *s;
  }
  return "Not found " + std::to_string(pkey);
}

// A group is replaced when the part before any colon is all digits. A number past the last
// argument adds nothing, and other braces are copied as they stand.
std::string Localization::Format(const std::string& fmt, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '{') {
      size_t close = fmt.find('}', i);
      if (close != std::string::npos) {
        std::string inner = fmt.substr(i + 1, close - i - 1);
        size_t colon = inner.find(':');
        std::string idx = inner.substr(0, colon);
        if (!idx.empty() && idx.find_first_not_of("0123456789") == std::string::npos) {
          size_t n = std::stoul(idx);
          if (n < args.size()) out += args[n];
          i = close;
          continue;
        }
      }
    }
    out.push_back(fmt[i]);
  }
  return out;
}

std::string FormatDateTime(lantern::WallTime t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// The lead byte gives its low bits and each later byte six more: 0xC3 0xA9 becomes 3, then (3 <<
// 6) | 0x29 = 0xE9.
bool IsWordCodePoint(const std::string& s) {
  if (s.empty()) return false;
  unsigned char c0 = static_cast<unsigned char>(s[0]);
  char32_t cp = 0;
  size_t len = s.size();
  if (len == 2) cp = char32_t(c0 & 0x1F);
  else if (len == 3) cp = char32_t(c0 & 0x0F);
  else if (len == 4) cp = char32_t(c0 & 0x07);
  else return false;
  for (size_t i = 1; i < len; ++i) cp = (cp << 6) | char32_t(static_cast<unsigned char>(s[i]) & 0x3F);
  // Created once and kept, so the answer does not depend on the locale the process has set.
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (!utf8) return true;  // no Unicode tables: keep the character
  return iswalnum_l(wint_t(cp), utf8) != 0;
}
