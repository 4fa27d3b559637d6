#include "game/story/story_text.h"

namespace StoryText {
namespace {

// Byte length of the UTF-8 sequence starting with `c` (1 for stray bytes).
size_t SeqLen(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// Calls fn(piece, isTag) for each tag and each code point, in order.
template <class Fn>
void Walk(std::string_view s, Fn fn) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      size_t close = s.find('>', i + 1);
      if (close != std::string_view::npos) {
        fn(s.substr(i, close - i + 1), true);
        i = close + 1;
        continue;
      }
    }
    size_t n = std::min(SeqLen(static_cast<unsigned char>(s[i])), s.size() - i);
    fn(s.substr(i, n), false);
    i += n;
  }
}

int Units(std::string_view cp) {
  return cp.size() == 4 ? 2 : 1;
}

}  // namespace

int TypedLength(std::string_view text) {
  int n = 0;
  Walk(text, [&](std::string_view p, bool tag) {
    if (!tag) n += Units(p);
  });
  return n;
}

int Utf16Length(std::string_view text) {
  int n = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t len = std::min(SeqLen(static_cast<unsigned char>(text[i])), text.size() - i);
    n += len == 4 ? 2 : 1;
    i += len;
  }
  return n;
}

int VisibleCount(std::string_view text) {
  int n = 0;
  Walk(text, [&](std::string_view, bool tag) { n += tag ? 0 : 1; });
  return n;
}

}  // namespace StoryText
