/*
 * Breaks styled runs into lines. Split cuts the runs into units that stay whole while they fit a
 * line: words, single CJK characters, spaces and newlines. LayoutText places them one after
 * another and opens a new line when the next unit would pass the maximum width. Widths come only
 * from the caller's measure function, so the breaking itself knows nothing of fonts.
 */
#include "engine/render/text_layout.h"

#include "engine/ui/utf8.h"

namespace lantern {

namespace {

bool BreaksAnywhere(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Closing punctuation of CJK text, which a reader never finds at the start of
// a line: it stays with the character before it.
bool NoBreakBefore(uint32_t cp) {
  switch (cp) {
    case 0x3001:
    case 0x3002:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x3017:
    case 0x3019:
    case 0x301B:
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0xFF3D:
    case 0xFF5D:
    case 0x2026: return true;
    default: return false;
  }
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
      // A unit belongs to one run, so nothing joins across runs. Closing punctuation joins the
      // word or character before it: "界。" becomes one unit, is measured as one and wraps as one.
      // After a space or newline it starts a unit of its own.
      bool joins = !out.empty() && out.back().run == r &&
                   ((k == Kind::Word && out.back().kind == Kind::Word) ||
                    (NoBreakBefore(cp) && (out.back().kind == Kind::Word || out.back().kind == Kind::Char)));
      if (joins)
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
  // Empty input still yields one empty line.
  std::vector<LaidLine> lines(1);
  float x = 0;
  bool wrapped = false;  // the line began at a wrap: spaces there are dropped
  auto place = [&](const std::string& text, size_t run, bool space) {
    float w = measure(text, run);
    // Spaces never open a line; they may hang past the edge. With x at 0 a unit is placed however
    // wide it is, since another line would give it no more room.
    if (!space && max_width > 0 && x > 0 && x + w > max_width) {
      lines.emplace_back();
      x = 0;
      wrapped = true;
    }
    if (space && wrapped && x == 0) return;
    LaidLine& line = lines.back();
    // The merged piece keeps its first x and only grows in width.
    if (!line.pieces.empty() && line.pieces.back().run == run) {
      line.pieces.back().text += text;
      line.pieces.back().width += w;
    } else {
      line.pieces.push_back({text, run, x, w});
    }
    x += w;
    // Only visible text moves the line's width: at 10 units a character, "ab cd " leaves x at 60
    // and the width at 50.
    if (!space) line.width = x;
  };
  for (const Unit& u : Split(runs)) {
    // Stops only once a line beyond the limit has begun, since until then the last allowed line
    // may have room. The extra line is cut off at the end.
    if (lines.size() > max_lines) break;
    if (u.kind == Kind::Newline) {
      lines.emplace_back();
      x = 0;
      // After a typed line feed, leading spaces are indentation and stay.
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
        // Checked here as well, because a single long word can open any number of lines.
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
