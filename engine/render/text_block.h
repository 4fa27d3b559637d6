// A text laid out in its real fonts: the styled runs broken into lines with
// the glyph metrics of the face, for drawing and for measuring alike, so a
// layout that sizes a text to its content gets what the renderer draws.
#pragma once

#include <string>
#include <vector>

#include "engine/render/text_layout.h"
#include "engine/scene/math.h"
#include "engine/ui/text.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name
struct SDL_Surface;
struct SDL_Color;

namespace lantern::render {

// The face every text uses (it covers Latin and CJK).
inline std::string FontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The faces a character the main face lacks is drawn from, the first that
// has it (symbols and emoji in outline form), so whatever a player can type
// shows as itself rather than as a box. A face that cannot be opened is
// skipped (logged once).
inline std::vector<std::string> FallbackFontFiles = {
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"};

// The face at a pixel size (cached for the run; sizes clamped to 1..512), or
// null when fonts are unavailable (logged once).
TTF_Font* FontOfSize(int size);
// The font a run draws with, its bold and italic style set: the run's size,
// else `base_size`.
TTF_Font* RunFont(const TextRun& run, int base_size);

// The width of a piece of text drawn in a run's font (characters that font
// lacks in their fallback face), in font pixels.
int PieceWidth(const TextRun& run, int base_size, const std::string& text);
// The ascent of the tallest face a piece is drawn with.
int PieceAscent(const TextRun& run, int base_size, const std::string& text);
// The piece drawn in `color` (alpha from the glyphs), its faces on one
// baseline `*ascent` pixels below its top; null when nothing can be drawn.
SDL_Surface* RenderPiece(const TextRun& run, int base_size, const std::string& text, SDL_Color color,
                         int* ascent);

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
