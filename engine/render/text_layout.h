// Line breaking for UI texts: words of Latin script break at spaces, CJK
// characters between any two of them, explicit line feeds always, and a word
// wider than the line character by character.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/text.h"

namespace lantern {

struct LaidPiece {
  std::string text;
  size_t run = 0;  // index of its run
  float x = 0;     // from the line's start
  float width = 0;
};

struct LaidLine {
  std::vector<LaidPiece> pieces;  // adjacent pieces of one run merged
  float width = 0;                // without trailing spaces
};

// Lays out the styled runs of a text (Text::Runs). `measure` gives the width
// of a piece of run `run` (runs may differ in size and style); `max_width`
// <= 0 means no wrapping. Layout stops after `max_lines` lines (what a
// drawing can hold).
using MeasureFn = std::function<float(const std::string& text, size_t run)>;
std::vector<LaidLine> LayoutText(const std::vector<TextRun>& runs, float max_width, const MeasureFn& measure,
                                 size_t max_lines = size_t(-1));

}  // namespace lantern
