/*
 * Splits a string with colour tags into pieces of text, each with one optional colour.
 * ParseColorRuns walks the string once with a stack of open colours and a buffer of plain
 * characters; a complete tag first flushes the buffer under the colour on top of the stack, then
 * may change the stack. ParseTagColor reads a tag's value, and its nullopt makes the tag inherit
 * the colour around it.
 */
#include "engine/render/color_runs.h"

#include <cctype>

namespace lantern {

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<Color> ParseTagColor(std::string v) {
  // Quotes are cut only as a matching pair; a lone one stays and makes the lookup fail.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  for (auto& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (!v.empty() && v[0] == '#') {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque colour: #ff8000 fills 1, 128/255 and 0 and
    // leaves the fourth.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
      int hi = Hex(v[i]), lo = Hex(v[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      ch[k] = float(hi * 16 + lo) / 255.f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
  }
  struct Named {
    const char* name;
    Color c;
  };
  static const Named names[] = {
      {"red", {1, 0, 0}},
      {"green", {0, 0.5f, 0}},
      {"lime", {0, 1, 0}},
      {"blue", {0, 0, 1}},
      {"white", {1, 1, 1}},
      {"black", {0, 0, 0}},
      {"grey", {0.5f, 0.5f, 0.5f}},
      {"gray", {0.5f, 0.5f, 0.5f}},
      {"yellow", {1, 0.92f, 0.016f}},
      {"orange", {1, 0.65f, 0}},
      {"cyan", {0, 1, 1}},
      {"magenta", {1, 0, 1}},
      {"purple", {0.5f, 0, 0.5f}},
      {"brown", {0.65f, 0.16f, 0.16f}},
  };
  for (auto& n : names)
    if (v == n.name) return n.c;
  return std::nullopt;
}

std::vector<ColorRun> ParseColorRuns(const std::string& s, bool rich) {
  std::vector<ColorRun> runs;
  if (!rich) {
    if (!s.empty()) runs.push_back({s, std::nullopt});
    return runs;
  }
  std::vector<std::optional<Color>> stack;
  std::string cur;
  auto flush = [&] {
    if (cur.empty()) return;
    std::optional<Color> c = stack.empty() ? std::nullopt : stack.back();
    // Equal neighbours join, so a bold tag in mid-word, which flushes but leaves the stack alone,
    // does not split the run.
    if (!runs.empty() && runs.back().color == c)
      runs.back().text += cur;
    else
      runs.push_back({cur, c});
    cur.clear();
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      size_t close = s.find('>', i);
      // Without a closing bracket the '<' is kept as ordinary text.
      if (close != std::string::npos) {
        std::string tag = s.substr(i + 1, close - i - 1);
        flush();
        if (tag.rfind("color=", 0) == 0) {
          // An unknown colour keeps the surrounding one.
          auto c = ParseTagColor(tag.substr(6));
          // Pushes even for an unknown colour, so that its closing tag pops this entry and not the
          // outer colour.
          stack.push_back(c ? c : (stack.empty() ? std::nullopt : stack.back()));
        } else if (tag == "/color" && !stack.empty()) {
          stack.pop_back();
        }
        i = close;
        continue;
      }
    }
    cur.push_back(s[i]);
  }
  flush();
  return runs;
}

}  // namespace lantern
