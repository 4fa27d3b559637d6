// A UI text: the shown string (rich-text colour tags allowed), its size,
// colour and alignment. `richText` false shows tags as typed (player names).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace lantern {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;
  // The text with rich-text tags removed (what a player reads).
  std::string PlainText() const;
};

// Removes <...> tags (colour, size, bold) from a rich text.
std::string StripTags(const std::string& s);

}  // namespace lantern
