#include "game/story/story_text.h"

#include "game/story/story_content.h"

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

std::string CutRichText(std::string_view text, int count) {
  std::string out;
  out.reserve(text.size());
  int shown = 0;
  Walk(text, [&](std::string_view p, bool tag) {
    if (tag) {
      out.append(p);
    } else if (shown < count) {
      out.append(p);
      ++shown;
    }
  });
  return out;
}

std::string GetTagtoName(std::string_view str) {
  auto replace = [](std::string s, std::string_view tag, const std::string& name) {
    for (size_t at = s.find(tag); at != std::string::npos; at = s.find(tag, at + name.size())) {
      s.replace(at, tag.size(), name);
    }
    return s;
  };
  auto& content = StoryContent::Get();
  std::string out = replace(std::string(str), "<player>", content.PlayerName());
  return replace(std::move(out), "<Gil>", content.ManName());
}

}  // namespace StoryText
