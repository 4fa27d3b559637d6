#include "engine/render/text_layout.h"

namespace lantern {

namespace {

// Decodes the code point at s[i] and returns its byte length.
size_t NextCodePoint(const std::string& s, size_t i, uint32_t* cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (i + n > s.size()) n = 1;
  uint32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  *cp = v;
  return n;
}

bool BreaksAnywhere(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

enum class Kind { Word, Space, Newline, Char };
struct Unit {
  std::string text;
  size_t run;
  Kind kind;
};

std::vector<Unit> Split(const std::vector<ColorRun>& runs) {
  std::vector<Unit> out;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& s = runs[r].text;
    for (size_t i = 0; i < s.size();) {
      uint32_t cp;
      size_t n = NextCodePoint(s, i, &cp);
      std::string ch = s.substr(i, n);
      i += n;
      Kind k = cp == '\n'           ? Kind::Newline
               : cp == ' '          ? Kind::Space
               : BreaksAnywhere(cp) ? Kind::Char
                                    : Kind::Word;
      if (k == Kind::Word && !out.empty() && out.back().kind == Kind::Word && out.back().run == r)
        out.back().text += ch;
      else if (cp != '\r')
        out.push_back({ch, r, k});
    }
  }
  return out;
}

}  // namespace

std::vector<LaidLine> LayoutText(const std::vector<ColorRun>& runs, float max_width,
                                 const std::function<float(const std::string&)>& measure, size_t max_lines) {
  std::vector<LaidLine> lines(1);
  float x = 0;
  bool wrapped = false;  // the line began at a wrap: spaces there are dropped
  auto place = [&](const std::string& text, size_t run, bool space) {
    float w = measure(text);
    if (!space && max_width > 0 && x > 0 && x + w > max_width) {
      lines.emplace_back();
      x = 0;
      wrapped = true;
    }
    if (space && wrapped && x == 0) return;
    LaidLine& line = lines.back();
    if (!line.pieces.empty() && line.pieces.back().run == run) {
      line.pieces.back().text += text;
      line.pieces.back().width += w;
    } else {
      line.pieces.push_back({text, run, x, w});
    }
    x += w;
    if (!space) line.width = x;
  };
  for (const Unit& u : Split(runs)) {
    if (lines.size() > max_lines) break;
    if (u.kind == Kind::Newline) {
      lines.emplace_back();
      x = 0;
      wrapped = false;
      continue;
    }
    if (u.kind == Kind::Word && max_width > 0 && measure(u.text) > max_width) {
      // A word wider than a line starts a line of its own, then breaks.
      if (x > 0) {
        lines.emplace_back();
        x = 0;
        wrapped = true;
      }
      for (size_t i = 0; i < u.text.size();) {
        uint32_t cp;
        size_t n = NextCodePoint(u.text, i, &cp);
        place(u.text.substr(i, n), u.run, false);
        i += n;
        if (lines.size() > max_lines) break;
      }
      continue;
    }
    place(u.text, u.run, u.kind == Kind::Space);
  }
  if (lines.size() > max_lines) lines.resize(max_lines);
  return lines;
}

}  // namespace lantern
