/*
 * Counts, cuts and decodes UTF-8 by looking at the top bits of bytes.
 */
#include "engine/ui/utf8.h"

namespace lantern {

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (Utf8IsLead(c)) ++n;
  return n;
}

std::string Utf8Truncate(const std::string& s, size_t chars) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (Utf8IsLead(static_cast<unsigned char>(s[i]))) {
      // Stops at the lead byte of the first character too many, so the cut falls between
      // characters.
      if (n == chars) return s.substr(0, i);
      ++n;
    }
  }
  return s;
}

size_t Utf8Decode(const std::string& s, size_t i, uint32_t* cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A sequence running past the end reads as one byte, keeping s[i + k] in range.
  if (i + n > s.size()) n = 1;
  uint32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  *cp = v;
  return n;
}

}  // namespace lantern
