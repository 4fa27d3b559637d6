// UTF-8 helpers for texts: counting, cutting and reading characters (code
// points) without ever splitting one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lantern {

// Whether a byte starts a character (is no continuation byte).
inline bool Utf8IsLead(unsigned char c) {
  return (c & 0xC0) != 0x80;
}
// Number of code points (lead bytes) of a UTF-8 text.
size_t Utf8Length(std::string_view s);
// Cuts a UTF-8 text to at most `chars` code points, never inside a character.
std::string Utf8Truncate(const std::string& s, size_t chars);
// Reads the code point at s[i] into `*cp` and returns its byte length (at
// least 1; a malformed or cut-off sequence reads as its first byte).
size_t Utf8Decode(const std::string& s, size_t i, uint32_t* cp);

}  // namespace lantern
