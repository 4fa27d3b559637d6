// A text laid out in its real fonts: the styled runs broken into lines with
// the glyph metrics of the face, for drawing and for measuring alike, so a
// layout that sizes a text to its content gets what the renderer draws.
#pragma once

#include <string>
#include <vector>

#include "engine/render/text_layout.h"
#include "engine/scene/math.h"
#include "engine/ui/text.h"

typedef struct _TTF_Font TTF_Font;

namespace lantern::render {

// The face every text uses (it covers Latin and CJK).
inline std::string FontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The face at a pixel size (cached for the run; sizes clamped to 1..512), or
// null when fonts are unavailable (logged once).
TTF_Font* FontOfSize(int size);
// The font a run draws with, its bold and italic style set: the run's size,
// else `base_size`.
TTF_Font* RunFont(const TextRun& run, int base_size);

struct TextBlock {
  std::vector<LaidLine> lines;  // only the lines that fit the tallest block
  std::vector<int> tops;        // each line's top, in font pixels from the block's top
  std::vector<int> ascents;     // each line's baseline below its top
  int height = 0;               // at least 1
  float widest = 0;             // the widest line
};

// The tallest text block, in font pixels.
constexpr size_t kMaxTextHeight = 4096;

// Lays out `runs` in the face at `base_size`, wrapped at `width` pixels (<= 0:
// no wrapping); each line is as tall as its tallest font, its pieces on one
// baseline. False when fonts are unavailable.
bool LayOutBlock(const std::vector<TextRun>& runs, int base_size, float width, TextBlock* out);

// The size a text takes when drawn in `max_width` (<= 0: unbounded), in its
// own units: the layout hook of the UI layer.
Vec2 MeasureText(const Text& t, float max_width);
// Sets the UI layer's measureText hook to MeasureText.
void InstallTextMeasure();

}  // namespace lantern::render
