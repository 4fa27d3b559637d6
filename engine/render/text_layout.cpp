#include "engine/render/text_layout.h"

#include "engine/ui/utf8.h"

namespace lantern {

namespace {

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

std::vector<Unit> Split(const std::vector<TextRun>& runs) {
  std::vector<Unit> out;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& s = runs[r].text;
    for (size_t i = 0; i < s.size();) {
      uint32_t cp;
      size_t n = Utf8Decode(s, i, &cp);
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

std::vector<LaidLine> LayoutText(const std::vector<TextRun>& runs, float max_width, const MeasureFn& measure,
                                 size_t max_lines) {
  std::vector<LaidLine> lines(1);
  float x = 0;
  bool wrapped = false;  // the line began at a wrap: spaces there are dropped
  auto place = [&](const std::string& text, size_t run, bool space) {
    float w = measure(text, run);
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
    if (u.kind == Kind::Word && max_width > 0 && measure(u.text, u.run) > max_width) {
      // A word wider than a line starts a line of its own, then breaks.
      if (x > 0) {
        lines.emplace_back();
        x = 0;
        wrapped = true;
      }
      for (size_t i = 0; i < u.text.size();) {
        uint32_t cp;
        size_t n = Utf8Decode(u.text, i, &cp);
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
