// The renderer's reading of rich text: splits a text with colour tags
// (<color=#rrggbb>, #rrggbbaa or a colour name, nested) into runs of one
// colour each. Other tags (<b>, <i>, <size=..>) are removed, as in
// Text::PlainText, so what is drawn is what a script reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/math.h"

namespace lantern {

struct ColorRun {
  std::string text;
  std::optional<Color> color;  // none: the text's own colour
};

std::vector<ColorRun> ParseColorRuns(const std::string& s, bool rich = true);
// "#rgb" forms and the common colour names; nullopt for anything else.
std::optional<Color> ParseTagColor(std::string value);

}  // namespace lantern
