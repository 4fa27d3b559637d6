#include "engine/render/text_block.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>

#include "engine/log/log.h"
#include "engine/ui/layout_group.h"

namespace lantern::render {

namespace {

bool EnsureTtf() {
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
    cache.failed = true;
    return nullptr;
  }
  cache.fonts[size] = f;
  return f;
}

TTF_Font* RunFont(const TextRun& run, int base_size) {
  TTF_Font* f = run.size > 0 ? FontOfSize(run.size) : nullptr;
  if (!f) f = FontOfSize(base_size);
  if (f) TTF_SetFontStyle(f, (run.bold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0));
  return f;
}

bool LayOutBlock(const std::vector<TextRun>& runs, int base_size, float width, TextBlock* out) {
  *out = {};
  TTF_Font* base = FontOfSize(base_size);
  if (!base) return false;
  int skip = std::max(TTF_FontLineSkip(base), 1);
  int base_ascent = TTF_FontAscent(base);
  out->lines = LayoutText(
      runs, width,
      [&](const std::string& s, size_t run) {
        int w = 0, h = 0;
        TTF_SizeUTF8(RunFont(runs[run], base_size), s.c_str(), &w, &h);
        return float(w);
      },
      size_t(kMaxTextHeight / size_t(skip) + 1));
  int height = 0;
  size_t kept = 0;
  for (const LaidLine& line : out->lines) {
    int line_skip = skip, ascent = base_ascent;
    for (const LaidPiece& p : line.pieces) {
      TTF_Font* f = RunFont(runs[p.run], base_size);
      line_skip = std::max(line_skip, TTF_FontLineSkip(f));
      ascent = std::max(ascent, TTF_FontAscent(f));
    }
    out->tops.push_back(height);
    out->ascents.push_back(ascent);
    out->widest = std::max(out->widest, line.width);
    height += line_skip;
    ++kept;
    if (size_t(height) >= kMaxTextHeight) break;
  }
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
