/*
 * Turns styled runs into measured lines and drawn surfaces with SDL_ttf. LayOutBlock has
 * LayoutText break the lines, measuring through PieceWidth, then stacks them by font height;
 * MeasureText returns just the resulting size. PieceWidth, PieceAscent and RenderPiece take the
 * main font from RunFont and cut the text with SplitByFace, so measuring and drawing agree on the
 * faces. Fonts are cached by size and shared between runs, and the style is state of the font
 * itself, so it has to be set again before each use.
 */
#include "engine/render/text_block.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/ui/layout_group.h"

namespace lantern::render {

namespace {

bool EnsureTtf() {
  // The static runs its initializer once, so a failed start is logged once and stays failed for
  // the run.
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("Fonts unavailable: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

}  // namespace

TTF_Font* FontOfSize(int size) {
  // The faces stay open for the run and close at exit.
  static struct Cache {
    std::map<int, TTF_Font*> fonts;
    bool failed = false;
    ~Cache() {
      for (auto& [px, f] : fonts) TTF_CloseFont(f);
    }
  } cache;
  size = std::clamp(size, 1, 512);
  if (auto it = cache.fonts.find(size); it != cache.fonts.end()) return it->second;
  if (cache.failed || !EnsureTtf()) return nullptr;
  TTF_Font* f = TTF_OpenFontIndex(FontFile.c_str(), size, 0);
  if (!f) {
    Log::Error("Cannot open font " + FontFile + ": " + TTF_GetError());
    // One failed open stops the attempts for each size not yet cached; sizes already open are
    // still found above.
    cache.failed = true;
    return nullptr;
  }
  cache.fonts[size] = f;
  return f;
}

namespace {

TTF_Font* FallbackOfSize(size_t face, int size) {
  static struct Cache {
    std::map<std::pair<size_t, int>, TTF_Font*> fonts;
    std::vector<bool> failed;
    ~Cache() {
      for (auto& [k, f] : fonts) TTF_CloseFont(f);
    }
  } cache;
  if (face >= FallbackFontFiles.size()) return nullptr;
  size = std::clamp(size, 1, 512);
  if (auto it = cache.fonts.find({face, size}); it != cache.fonts.end()) return it->second;
  // Must come before failed[face] is read: the list of files may have grown since the last call.
  // New entries start as not failed.
  if (cache.failed.size() < FallbackFontFiles.size()) cache.failed.resize(FallbackFontFiles.size());
  if (cache.failed[face] || !EnsureTtf()) return nullptr;
  TTF_Font* f = TTF_OpenFontIndex(FallbackFontFiles[face].c_str(), size, 0);
  if (!f) {
    Log::Warning("Cannot open fallback font " + FallbackFontFiles[face] + ": " + TTF_GetError());
    // Failure is kept per face, so one unusable file does not stop the search in the next.
    cache.failed[face] = true;
    return nullptr;
  }
  cache.fonts[{face, size}] = f;
  return f;
}

// The next code point of UTF-8 text at `i` (moved past it); a broken byte
// reads as itself.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 0xE4 >> 4 is 0xE, so three bytes. E4 BD A0 then gathers 0x4,
  // 0x3D and 0x20, six bits at a time, into 0x4F60. A stray continuation byte, or a sequence cut
  // off by the end of the text, counts as one byte, so `i` always advances and stays within the
  // text.
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + len > s.size()) len = 1;
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

struct FaceSpan {
  TTF_Font* font;
  std::string text;
};

// The piece cut where the face changes: each character in the main face
// when it has it (or no face has it), else in the first fallback that has.
std::vector<FaceSpan> SplitByFace(TTF_Font* main, int size, int style, const std::string& text) {
  std::vector<FaceSpan> spans;
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t cp = NextCodePoint(text, i);
    TTF_Font* f = main;
    // Control characters stay in the main face without a search through the fallbacks.
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(main, Uint32(cp))) {
      for (size_t face = 0; face < FallbackFontFiles.size(); ++face) {
        TTF_Font* fb = FallbackOfSize(face, size);
        if (fb && TTF_GlyphIsProvided32(fb, Uint32(cp))) {
          f = fb;
          break;
        }
      }
    }
    // A fallback font is shared by the runs of its size and may still carry another run's style.
    if (f != main && TTF_GetFontStyle(f) != style) TTF_SetFontStyle(f, style);
    // Text in the main face with one symbol from a fallback in its middle gives three spans. The
    // original bytes are copied, so the spans joined in order are the input again; empty text
    // gives no spans.
    if (spans.empty() || spans.back().font != f) spans.push_back({f, {}});
    spans.back().text.append(text, start, i - start);
  }
  return spans;
}

int RunSize(const TextRun& run, int base_size) {
  // The same clamp as in FontOfSize, so the fallback faces are opened at the size the main face
  // was asked for.
  return std::clamp(run.size > 0 ? run.size : base_size, 1, 512);
}

}  // namespace

int PieceWidth(const TextRun& run, int base_size, const std::string& text) {
  TTF_Font* main = RunFont(run, base_size);
  if (!main) return 0;
  int total = 0;
  for (const FaceSpan& span : SplitByFace(main, RunSize(run, base_size), TTF_GetFontStyle(main), text)) {
    int w = 0, h = 0;
    TTF_SizeUTF8(span.font, span.text.c_str(), &w, &h);
    total += w;
  }
  return total;
}

int PieceAscent(const TextRun& run, int base_size, const std::string& text) {
  TTF_Font* main = RunFont(run, base_size);
  if (!main) return 0;
  // The main face counts even if no character uses it, so an empty piece still has an ascent.
  int ascent = TTF_FontAscent(main);
  for (const FaceSpan& span : SplitByFace(main, RunSize(run, base_size), TTF_GetFontStyle(main), text))
    ascent = std::max(ascent, TTF_FontAscent(span.font));
  return ascent;
}

SDL_Surface* RenderPiece(const TextRun& run, int base_size, const std::string& text, SDL_Color color,
                         int* ascent) {
  TTF_Font* main = RunFont(run, base_size);
  if (!main) return nullptr;
  auto spans = SplitByFace(main, RunSize(run, base_size), TTF_GetFontStyle(main), text);
  // Text wholly in the main face needs no composing. Empty text has no spans, so it goes on below,
  // where a total width of 0 yields null.
  if (spans.size() == 1 && spans[0].font == main) {
    *ascent = TTF_FontAscent(main);
    return TTF_RenderUTF8_Blended(main, text.c_str(), color);
  }
  std::vector<SDL_Surface*> parts;
  int width = 0, top = 0, bottom = 0;
  for (const FaceSpan& span : spans) {
    SDL_Surface* g = TTF_RenderUTF8_Blended(span.font, span.text.c_str(), color);
    // A span that failed to render is kept as null, so parts[k] still belongs to spans[k].
    parts.push_back(g);
    if (!g) continue;
    width += g->w;
    top = std::max(top, TTF_FontAscent(span.font));
    // Ascent and descent are maximised apart, since they may come from different faces. Ascents 30
    // and 36 with heights 40 and 44 give top 36 and bottom 10, so a surface 46 high, where the
    // taller span alone has 44.
    bottom = std::max(bottom, g->h - TTF_FontAscent(span.font));
  }
  SDL_Surface* out = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, std::max(top + bottom, 1), 32,
                                                                SDL_PIXELFORMAT_RGBA32)
                               : nullptr;
  if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
  int x = 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    SDL_Surface* g = parts[k];
    if (!g) continue;
    if (out) {
      // Copies the glyph pixels with their alpha as they are, instead of blending them into the
      // transparent ground.
      SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
      // Lowers a span with a smaller ascent onto the common baseline: 30 against a top of 36
      // starts 6 pixels down.
      SDL_Rect dst{x, top - TTF_FontAscent(spans[k].font), g->w, g->h};
      SDL_BlitSurface(g, nullptr, out, &dst);
    }
    x += g->w;
    // Each part is freed here even if `out` could not be created.
    SDL_FreeSurface(g);
  }
  *ascent = top;
  return out;
}

TTF_Font* RunFont(const TextRun& run, int base_size) {
  TTF_Font* f = run.size > 0 ? FontOfSize(run.size) : nullptr;
  if (!f) f = FontOfSize(base_size);
  // Set even for a plain run, because the cached font may have been left bold or italic by another
  // run of the same size.
  if (f) TTF_SetFontStyle(f, (run.bold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0));
  return f;
}

bool LayOutBlock(const std::vector<TextRun>& runs, int base_size, float width, TextBlock* out) {
  *out = {};
  TTF_Font* base = FontOfSize(base_size);
  if (!base) return false;
  // At least 1, because the line limit below divides by it.
  int skip = std::max(TTF_FontLineSkip(base), 1);
  int base_ascent = TTF_FontAscent(base);
  // No line is lower than `skip`, so this many lines fill the tallest block: with a skip of 50 the
  // limit is 82 lines, at least 4100 pixels.
  out->lines = LayoutText(
      runs, width,
      [&](const std::string& s, size_t run) { return float(PieceWidth(runs[run], base_size, s)); },
      size_t(kMaxTextHeight / size_t(skip) + 1));
  int height = 0;
  size_t kept = 0;
  for (const LaidLine& line : out->lines) {
    int line_skip = skip, ascent = base_ascent;
    for (const LaidPiece& p : line.pieces) {
      // Not null: the base size is already open and cached, and RunFont falls back to it.
      TTF_Font* f = RunFont(runs[p.run], base_size);
      int a = PieceAscent(runs[p.run], base_size, p.text);
      // A fallback face that rises above the run's own font pushes the line apart by the
      // difference: ascents 44 and 38 add 6 pixels.
      line_skip = std::max(line_skip, TTF_FontLineSkip(f) + (a - TTF_FontAscent(f)));
      ascent = std::max(ascent, a);
    }
    out->tops.push_back(height);
    out->ascents.push_back(ascent);
    out->widest = std::max(out->widest, line.width);
    height += line_skip;
    ++kept;
    // The line that crosses the limit is kept, and the height is clamped afterwards.
    if (size_t(height) >= kMaxTextHeight) break;
  }
  // Keeps `lines` the same length as `tops` and `ascents`.
  out->lines.resize(kept);
  out->height = int(std::clamp<size_t>(size_t(height), 1, kMaxTextHeight));
  TTF_SetFontStyle(base, TTF_STYLE_NORMAL);
  return true;
}

Vec2 MeasureText(const Text& t, float max_width) {
  TextBlock block;
  if (t.fontSize <= 0 || !LayOutBlock(t.Runs(), t.fontSize, max_width, &block)) return {};
  return {block.widest, float(block.height)};
}

void InstallTextMeasure() {
  measureText = MeasureText;
}

}  // namespace lantern::render
