// Composite formatting of numbers, texts and dates.

#include "engine/ui/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace lantern {

namespace {

// Puts a comma after a digit when the count of digits still to come is a non-zero multiple of
// three. For "1234567" that holds after '1' (six left) and '4' (three left), giving "1,234,567".
// It expects bare digits, so callers add any sign afterwards.
std::string Group(const std::string& digits) {
  std::string out;
  size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[i]);
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

// |v| rounded half away from zero to `decimals` places, as integer and
// fraction digit strings. Works on the shortest decimal text of v, so 0.125
// rounds to 0.13 and 2.675 to 2.68 as written.
void Digits(double v, int decimals, std::string& int_part, std::string& frac_part) {
  char buf[400];
  // The fixed format never yields an exponent, so the text can be split at the dot. The sign is
  // dropped here and callers work it out again from v.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  if (s.empty()) s = "0";
  size_t dot = s.find('.');
  std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
  std::string fp = dot == std::string::npos ? "" : s.substr(dot + 1);
  // The first dropped digit alone decides the rounding. With 9.96 and one decimal, '6' rounds up:
  // "99" carries to "00", a leading '1' makes "100", and the split gives "10" and "0".
  if (int(fp.size()) > decimals) {
    bool up = fp[size_t(decimals)] >= '5';
    fp.resize(size_t(decimals));
    if (up) {
      // Joining both parts lets a carry run from the fraction into the integer digits.
      std::string all = ip + fp;
      int i = int(all.size()) - 1;
      for (; i >= 0; --i) {
        if (all[size_t(i)] == '9') {
          all[size_t(i)] = '0';
        } else {
          ++all[size_t(i)];
          break;
        }
      }
      // The carry ran past the first digit, so the number gains one.
      if (i < 0) all.insert(all.begin(), '1');
      ip = all.substr(0, all.size() - size_t(decimals));
      fp = all.substr(all.size() - size_t(decimals));
    }
  }
  while (int(fp.size()) < decimals) fp.push_back('0');
  // A zero integer part becomes empty, so each caller chooses how many zeros to show: 0.5 prints
  // as ".5" under "#.#" but "0.5" under "0.0".
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? "" : ip.substr(nz);
  int_part = ip;
  frac_part = fp;
}

// Tests the digits after rounding, so a negative value that rounds to nothing loses its sign:
// -0.04 under "0.0" gives "0.0".
bool IsZero(const std::string& ip, const std::string& fp) {
  return ip.empty() && fp.find_first_not_of('0') == std::string::npos;
}

std::string CustomNumber(double v, std::string_view pattern) {
  // Literal text before and after the digit placeholders is kept.
  size_t first = pattern.find_first_of("0#"), last = pattern.find_last_of("0#");
  if (first == std::string_view::npos) return std::string(pattern);
  std::string_view prefix = pattern.substr(0, first), body = pattern.substr(first, last - first + 1),
                   suffix = pattern.substr(last + 1);
  // Only a percent sign inside the pattern scales the value: 0.25 under "0%" gives "25%". One
  // written after the closing brace of an item is plain text to Format.
  bool percent = prefix.find('%') != std::string_view::npos || suffix.find('%') != std::string_view::npos;
  if (percent) v *= 100;
  size_t dot = body.find('.');
  std::string_view ib = body.substr(0, dot), fb = dot == std::string_view::npos ? "" : body.substr(dot + 1);
  int min_int = 0, min_frac = 0, max_frac = 0;
  // A comma between integer placeholders only switches grouping on; its position does not matter.
  bool grouping = ib.find(',') != std::string_view::npos;
  for (char c : ib)
    if (c == '0') ++min_int;
  // The last '0' sets the minimum number of decimals, and all placeholders together the maximum.
  // Under "0.0#", 1.5 becomes "50" and is trimmed back to "5".
  for (char c : fb) {
    if (c == '0')
      min_frac = ++max_frac;
    else if (c == '#')
      ++max_frac;
  }
  std::string ip, fp;
  Digits(v, max_frac, ip, fp);
  while (int(fp.size()) > min_frac && fp.back() == '0') fp.pop_back();
  bool negative = v < 0 && !IsZero(ip, fp);
  while (int(ip.size()) < min_int) ip.insert(ip.begin(), '0');
  // Grouping follows the zero padding so that padded zeros are grouped too: 7 under "0,000" gives
  // "0,007".
  if (grouping) ip = Group(ip);
  std::string out(prefix);
  if (negative) out.push_back('-');
  out += ip;
  if (!fp.empty()) out += "." + fp;
  out += suffix;
  return out;
}

// Reads the number after the format letter, or returns `def` if the letter stands alone. -1 means
// the rest is not a number, which tells callers to try another kind of pattern. The cap of 30
// keeps p from overflowing and lets hex output fit its 32-byte buffer.
int SpecPrecision(std::string_view pattern, int def) {
  if (pattern.size() <= 1) return def;
  int p = 0;
  for (char c : pattern.substr(1)) {
    if (c < '0' || c > '9') return -1;
    p = p * 10 + (c - '0');
    if (p > 30) return 30;
  }
  return p;
}

std::string Fixed(double v, int decimals, bool grouping) {
  std::string ip, fp;
  Digits(v, decimals, ip, fp);
  bool negative = v < 0 && !IsZero(ip, fp);
  if (ip.empty()) ip = "0";
  if (grouping) ip = Group(ip);
  return (negative ? "-" : "") + ip + (fp.empty() ? "" : "." + fp);
}

// "N2", "F0", ...: false when the pattern is not a standard one.
bool Standard(double v, std::string_view pattern, std::string& out) {
  if (pattern.empty()) return false;
  // Clearing this bit turns a lower-case ASCII letter into upper case.
  char k = char(pattern[0] & ~0x20);
  if (k != 'N' && k != 'F') return false;
  int p = SpecPrecision(pattern, 2);
  if (p < 0) return false;
  out = Fixed(v, p, k == 'N');
  return true;
}

}  // namespace

std::string ShortestNumber(double v) {
  // NaN and infinities are handled first because to_chars would spell them differently.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Kept apart from the double overload because widening exposes extra digits: 0.1f would no longer
// print as "0.1".
std::string ShortestNumber(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatNumber(double v, std::string_view pattern) {
  if (pattern.empty() || pattern == "G" || pattern == "g") return ShortestNumber(v);
  // Digits handles only finite values, so the others leave before any pattern is applied.
  if (std::isnan(v) || std::isinf(v)) return ShortestNumber(v);
  std::string out;
  if (Standard(v, pattern, out)) return out;
  return CustomNumber(v, pattern);
}

std::string FormatInt(int64_t v, std::string_view pattern) {
  if (pattern.empty() || pattern == "G" || pattern == "g") return std::to_string(v);
  char k = char(pattern[0] & ~0x20);
  if (k == 'D') {
    int p = SpecPrecision(pattern, 0);
    if (p >= 0) {
      std::string d = std::to_string(v);
      // Removing the sign from the text avoids negating v, which would overflow for the smallest
      // int64_t. Padding counts digits only, so -7 under "D3" gives "-007".
      if (v < 0) d.erase(0, 1);
      while (int(d.size()) < p) d.insert(d.begin(), '0');
      return (v < 0 ? "-" : "") + d;
    }
  }
  if (k == 'X' && SpecPrecision(pattern, 0) >= 0) {
    char buf[32];
    // The case of the letter selects the case of the hex digits. Negative values print as 64-bit
    // two's complement, so -1 gives sixteen F digits.
    std::snprintf(buf, sizeof buf, pattern[0] == 'X' ? "%0*llX" : "%0*llx", SpecPrecision(pattern, 0),
                  static_cast<unsigned long long>(v));
    return buf;
  }
  return FormatNumber(double(v), pattern);
}

std::string FormatDate(WallTime t, std::string_view pattern) {
  if (pattern.empty()) pattern = "yyyy/MM/dd HH:mm:ss";
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  if (ms < 0) ms += 1000;
  std::string out;
  // Pads with zeros up to `width` but never cuts a longer number.
  auto num = [&](int v, size_t width) {
    std::string d = std::to_string(v);
    while (d.size() < width) d.insert(d.begin(), '0');
    out += d;
  };
  for (size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    // A run of the same letter forms one field, and its length n selects the width.
    size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    switch (c) {
      case 'y': n >= 4 ? num(tm.tm_year + 1900, n) : num((tm.tm_year + 1900) % 100, n); break;
      case 'M': num(tm.tm_mon + 1, std::min<size_t>(n, 2)); break;
      case 'd': num(tm.tm_mday, std::min<size_t>(n, 2)); break;
      case 'H': num(tm.tm_hour, std::min<size_t>(n, 2)); break;
      // Midnight and noon both show as 12, and 14 shows as 2.
      case 'h': num(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, std::min<size_t>(n, 2)); break;
      case 'm': num(tm.tm_min, std::min<size_t>(n, 2)); break;
      case 's': num(tm.tm_sec, std::min<size_t>(n, 2)); break;
      case 'f': {
        std::string d = std::to_string(ms);
        while (d.size() < 3) d.insert(d.begin(), '0');
        // Cuts rather than rounds: 45 ms is "045", so "f" gives "0" and "ff" gives "04".
        out += d.substr(0, std::min<size_t>(n, 3));
        break;
      }
      case 't': out += n >= 2 ? (tm.tm_hour < 12 ? "AM" : "PM") : (tm.tm_hour < 12 ? "A" : "P"); break;
      case '\'':
      case '"': {
        // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
        // pattern. `continue` skips the step by n below, since i has already been moved.
        size_t end = pattern.find(c, i + 1);
        out.append(
            pattern.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
        i = end == std::string_view::npos ? pattern.size() : end + 1;
        continue;
      }
      case '\\':
        if (i + 1 < pattern.size()) out.push_back(pattern[i + 1]);
        i += 2;
        continue;
      default: out.append(n, c); break;
    }
    i += n;
  }
  return out;
}

namespace {
// Dispatches on the stored type. Text ignores the pattern, and a float without one keeps its own
// shortest form instead of being widened to double.
std::string FormatOne(const FormatArg& a, std::string_view pattern) {
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int64_t>)
          return FormatInt(v, pattern);
        else if constexpr (std::is_same_v<T, double>)
          return FormatNumber(v, pattern);
        else if constexpr (std::is_same_v<T, float>)
          return pattern.empty() ? ShortestNumber(v) : FormatNumber(double(v), pattern);
        else if constexpr (std::is_same_v<T, std::string>)
          return v;
        else
          return FormatDate(v, pattern);
      },
      a.v);
}
}  // namespace

// Scans once from left to right and appends argument text without rescanning it, so braces inside
// an argument stay literal.
std::string Format(std::string_view fmt, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    // Doubled braces must be tested before items, or "{{0}}" would be read as an item.
    if ((c == '{' || c == '}') && i + 1 < fmt.size() && fmt[i + 1] == c) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      continue;
    }
    size_t close = fmt.find('}', i);
    if (close == std::string_view::npos) {
      out.append(fmt.substr(i));
      break;
    }
    std::string_view item = fmt.substr(i + 1, close - i - 1);
    size_t colon = item.find(':');
    std::string_view head = item.substr(0, colon),
                     pattern = colon == std::string_view::npos ? "" : item.substr(colon + 1);
    size_t comma = head.find(',');
    std::string_view idx = head.substr(0, comma);
    int width = 0;
    // The length limit keeps the index within range for stoul, which would otherwise throw.
    bool ok = !idx.empty() && idx.size() < 6 && idx.find_first_not_of("0123456789") == std::string_view::npos;
    if (ok && comma != std::string_view::npos) {
      std::string_view w = head.substr(comma + 1);
      auto r = std::from_chars(w.data(), w.data() + w.size(), width);
      // The whole width text must parse, so "{0,4x}" is left as written. The bounds limit how much
      // padding a text can request.
      ok = r.ec == std::errc() && r.ptr == w.data() + w.size() && width > -1000 && width < 1000;
    }
    size_t n = ok ? std::stoul(std::string(idx)) : 0;
    if (!ok || n >= args.size()) {
      out.append(fmt.substr(i, close - i + 1));
      i = close;
      continue;
    }
    std::string s = FormatOne(args[n], pattern);
    // Width counts bytes, which is what ASCII numbers need.
    if (width > 0 && int(s.size()) < width) s.insert(0, size_t(width) - s.size(), ' ');
    // A negative width pads on the right: 12 under "{0,-4}" gives "12" and two spaces.
    if (width < 0 && int(s.size()) < -width) s.append(size_t(-width) - s.size(), ' ');
    out += s;
    i = close;
  }
  return out;
}

}  // namespace lantern
