// A UI text: the shown string (rich-text tags allowed), its size, colour and
// alignment. `richText` false shows tags as typed. The renderer draws the
// runs of `Runs()`; `visibleCharacters` cuts what is shown (typed reveal).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace lantern {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A stretch of text drawn in one style.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false, italic = false;
  int size = 0;  // 0: the text's own size
  bool operator==(const TextRun&) const = default;
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;
  // How many characters (code points, tags not counted) are shown; -1 all.
  int visibleCharacters = -1;

  // What a player reads: tags applied, cut to the visible characters.
  std::string PlainText() const;
  // The styled runs to draw (already cut to the visible characters).
  std::vector<TextRun> Runs() const;
  // Number of readable characters in the whole text.
  int CharacterCount() const;
};

// Parses rich text into runs. Known tags: <color=name|#rrggbb|#rrggbbaa>,
// </color>, <b>, </b>, <i>, </i>, <size=N>, </size>, and <noparse>...</noparse>
// whose content is shown as typed. Anything else that looks like a tag is
// shown as typed, as a player would see it.
std::vector<TextRun> ParseRichText(std::string_view s, Color base, int max_chars = -1);
// Removes every <...> tag (known or not) from a rich text, keeping <noparse>
// contents: the readable text for measuring and typing durations.
std::string StripTags(const std::string& s);
// Makes a plain text (a player's name) safe to put into a rich text: its '<'
// characters are shown as typed instead of starting tags.
std::string EscapeRichText(std::string_view plain);
// Colour names of rich text ("red", "white", ...); false when unknown.
bool ParseColorName(std::string_view name, Color& out);

}  // namespace lantern
