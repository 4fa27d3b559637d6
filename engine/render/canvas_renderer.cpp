#include "engine/render/canvas_renderer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/render/color_runs.h"
#include "engine/render/hit_testing.h"
#include "engine/render/sprite_source.h"
#include "engine/render/text_layout.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/text_gradient.h"
#include "engine/world/sprite_renderer.h"

namespace lantern {

namespace {

// Text textures not drawn for this many frames are released.
constexpr long kTextKeepFrames = 300;
// The tallest text block drawn, in font pixels.
constexpr size_t kMaxTextHeight = 4096;

Uint8 Byte(float v) {
  if (!(v > 0)) return 0;  // NaN too
  return Uint8(std::lround(std::min(v, 1.f) * 255.f));
}

// A canvas coordinate as whole pixels, kept in a range every renderer takes.
int Pixel(float v) {
  if (!std::isfinite(v)) return 0;
  return int(std::clamp(v, -100000.f, 100000.f));
}

template <class T>
T* Enabled(const Object* o) {
  for (auto& c : o->components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) return t;
  return nullptr;
}

bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("Fonts unavailable: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// Multiplies every pixel of a 32-bit RGBA surface by a colour that runs
// from `top` to `bottom` down its rows.
void ApplyGradient(SDL_Surface* s, const Color& top, const Color& bottom) {
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    float t = s->h > 1 ? float(y) / float(s->h - 1) : 0.f;
    Color c{Lerp(top.r, bottom.r, t), Lerp(top.g, bottom.g, t), Lerp(top.b, bottom.b, t),
            Lerp(top.a, bottom.a, t)};
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      row[x] = SDL_MapRGBA(s->format, Byte(r / 255.f * c.r), Byte(g / 255.f * c.g), Byte(b / 255.f * c.b),
                           Byte(a / 255.f * c.a));
    }
  }
  SDL_UnlockSurface(s);
}

}  // namespace

CanvasRenderer::CanvasRenderer(SDL_Renderer* r) : r_(r) {
  EnsureTtf();
}

CanvasRenderer::~CanvasRenderer() {
  ClearCache();
  if (white_) SDL_DestroyTexture(white_);
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

void CanvasRenderer::ClearCache() {
  for (auto* cache : {&sprites_, &texts_})
    for (auto& [k, t] : *cache)
      if (t.tex) SDL_DestroyTexture(t.tex);
  sprites_.clear();
  texts_.clear();
}

SDL_FRect CanvasRenderer::ToSdl(const Rect& r) const {
  return {r.x, kCanvasHeight - (r.y + r.h), r.w, r.h};
}

TTF_Font* CanvasRenderer::Font(int size) {
  size = std::clamp(size, 1, 512);
  if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
  if (font_failed_ || !EnsureTtf()) return nullptr;
  TTF_Font* f = TTF_OpenFontIndex(FontFile.c_str(), size, 0);
  if (!f) {
    Log::Error("Cannot open font " + FontFile + ": " + TTF_GetError());
    font_failed_ = true;
    return nullptr;
  }
  fonts_[size] = f;
  return f;
}

CanvasRenderer::Tex* CanvasRenderer::Sprite(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second.tex ? &it->second : nullptr;
  Tex t;
  if (auto px = FetchSprite(name)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px->rgba.data(), px->width, px->height, 32,
                                                        px->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (s) {
      t.tex = SDL_CreateTextureFromSurface(r_, s);
      SDL_FreeSurface(s);
    }
    if (t.tex) {
      SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
      t.w = px->width;
      t.h = px->height;
    } else {
      Log::Warning("Sprite " + name + " cannot be made a texture: " + SDL_GetError());
    }
  }
  auto& slot = sprites_[name] = t;
  return slot.tex ? &slot : nullptr;
}

void CanvasRenderer::Draw() {
  ++frame_;
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  DrawWorld();
  World::Get().ForEachActive([this](Object* o) { DrawUi(o); });
  SDL_RenderSetClipRect(r_, nullptr);
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.used > kTextKeepFrames) {
      SDL_DestroyTexture(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* CanvasRenderer::White() {
  if (!white_) {
    white_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
      const Uint32 px = 0xFFFFFFFFu;
      SDL_UpdateTexture(white_, nullptr, &px, 4);
      SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
  }
  return white_;
}

void CanvasRenderer::DrawPicture(const std::string& sprite, const SDL_FRect& dst, const Color& c, float angle,
                                 SDL_FPoint pivot) {
  if (c.a <= 0) return;
  Tex* t = sprite.empty() ? nullptr : Sprite(sprite);
  bool turned = std::isfinite(angle) && std::fmod(angle, 360.f) != 0;
  if (!t && !turned) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectF(r_, &dst);
    return;
  }
  SDL_Texture* tex = t ? t->tex : White();
  if (!tex) return;
  SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(tex, Byte(c.a));
  if (!turned) {
    SDL_RenderCopyF(r_, tex, nullptr, &dst);
    return;
  }
  // The canvas turns counter-clockwise with y up; SDL turns clockwise with y down.
  SDL_RenderCopyExF(r_, tex, nullptr, &dst, -double(angle), &pivot, SDL_FLIP_NONE);
}

namespace {
// The turn of an object on the canvas: its own and its parents' rotations.
float TotalRotation(const Object* o) {
  float a = 0;
  for (; o; o = o->parent()) a += o->transform.localRotation;
  return a;
}
}  // namespace

void CanvasRenderer::DrawWorld() {
  struct Item {
    int order;
    size_t seq;
    Object* o;
    SpriteRenderer* s;
  };
  std::vector<Item> items;
  World::Get().ForEachActive([&](Object* o) {
    if (auto* s = Enabled<SpriteRenderer>(o)) items.push_back({s->sortingOrder, items.size(), o, s});
  });
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  SDL_RenderSetClipRect(r_, nullptr);
  for (auto& it : items) {
    SDL_FRect dst = ToSdl(render::SpriteCanvasRect(it.o, *it.s));
    DrawPicture(it.s->sprite, dst, it.s->color, TotalRotation(it.o), {dst.w / 2, dst.h / 2});
  }
}

bool CanvasRenderer::SetClip(const Object* o) {
  Rect clip;
  bool clipped = false;
  if (!render::ClipOf(o, &clip, &clipped)) return false;
  if (!clipped) {
    SDL_RenderSetClipRect(r_, nullptr);
    return true;
  }
  SDL_FRect f = ToSdl(clip);
  SDL_Rect r{Pixel(std::floor(f.x)), Pixel(std::floor(f.y)), 0, 0};
  r.w = Pixel(std::ceil(f.x + f.w)) - r.x;
  r.h = Pixel(std::ceil(f.y + f.h)) - r.y;
  if (r.w <= 0 || r.h <= 0) return false;
  SDL_RenderSetClipRect(r_, &r);
  return true;
}

void CanvasRenderer::DrawUi(Object* o) {
  // Texts draw their glyphs; every other graphic (pictures, blockers, panels)
  // its picture or, without one, a rectangle in its colour.
  Graphic* shape = nullptr;
  Text* txt = nullptr;
  for (auto& c : o->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !c->enabled()) continue;
    if (auto* t = dynamic_cast<Text*>(g)) {
      if (!txt) txt = t;
    } else if (!shape) {
      shape = g;
    }
  }
  if (!shape && !txt) return;
  float alpha = render::GroupAlpha(o);
  if (alpha <= 0 || !SetClip(o)) return;
  if (shape) {
    Color c = shape->color;
    c.a *= alpha;
    auto* img = dynamic_cast<Image*>(shape);
    SDL_FRect dst = ToSdl(CanvasRect(o));
    Vec2 pivot = CanvasPivot(o);
    DrawPicture(img ? img->sprite : std::string(), dst, c, TotalRotation(o),
                {pivot.x - dst.x, kCanvasHeight - pivot.y - dst.y});
  }
  if (txt) DrawText(o, *txt, alpha);
}

void CanvasRenderer::DrawText(Object* o, Text& t, float alpha) {
  std::string shown = t.text;
  bool editing = false;
  if (InputField* f = InputField::focused(); f && f->textComponent.get() == &t) {
    editing = true;
    shown = f->text() + render::TextEntry::composition;
    // A caret that blinks twice a second.
    if (std::fmod(Clock::Get().RealTime(), 1.0) < 0.5) shown += "|";
  }
  float a = t.color.a * alpha;
  if (shown.empty() || a <= 0 || t.fontSize <= 0) return;
  TTF_Font* font = Font(t.fontSize);
  if (!font) return;
  Rect rect = CanvasRect(o);
  Vec3 scale = o->LossyScale();
  float sx = std::max(1e-3f, std::abs(scale.x)), sy = std::max(1e-3f, std::abs(scale.y));
  int width = Pixel(std::clamp(rect.w / sx, 1.f, 2048.f));
  auto* grad = Enabled<TextGradient>(o);
  bool rich = t.richText && !editing;

  std::string key = shown;
  key += '\x1f';
  key += std::to_string(t.fontSize) + ':' + std::to_string(width) + ':' + std::to_string(int(t.alignment)) +
         ':' + std::to_string(rich) + ':' + std::to_string(Byte(t.color.r)) + ',' +
         std::to_string(Byte(t.color.g)) + ',' + std::to_string(Byte(t.color.b));
  if (grad) {
    for (const Color& c : {grad->top, grad->bottom})
      key += ':' + std::to_string(Byte(c.r)) + ',' + std::to_string(Byte(c.g)) + ',' +
             std::to_string(Byte(c.b)) + ',' + std::to_string(Byte(c.a));
  }
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    auto runs = ParseColorRuns(shown, rich);
    int skip = std::max(TTF_FontLineSkip(font), 1);
    auto lines = LayoutText(
        runs, float(width),
        [font](const std::string& s) {
          int w = 0, h = 0;
          TTF_SizeUTF8(font, s.c_str(), &w, &h);
          return float(w);
        },
        size_t(kMaxTextHeight / skip + 1));
    int height = int(std::clamp<size_t>(lines.size() * size_t(skip), 1, kMaxTextHeight));
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!block) return;
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 0, 0, 0, 0));
    int col = int(t.alignment) % 3;  // left, centre, right
    for (size_t li = 0; li < lines.size(); ++li) {
      const LaidLine& line = lines[li];
      float offset = col == 0 ? 0.f : col == 1 ? (float(width) - line.width) / 2 : float(width) - line.width;
      for (const LaidPiece& p : line.pieces) {
        Color c = runs[p.run].color.value_or(t.color);
        SDL_Surface* g =
            TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), 255});
        if (!g) continue;
        SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
        SDL_Rect dst{Pixel(std::round(offset + p.x)), int(li) * skip, g->w, g->h};
        if (dst.y >= height) break;
        SDL_BlitSurface(g, nullptr, block, &dst);
        SDL_FreeSurface(g);
      }
    }
    if (grad) ApplyGradient(block, grad->top, grad->bottom);
    Tex tex;
    tex.tex = SDL_CreateTextureFromSurface(r_, block);
    tex.w = block->w;
    tex.h = block->h;
    SDL_FreeSurface(block);
    if (!tex.tex) return;
    SDL_SetTextureBlendMode(tex.tex, SDL_BLENDMODE_BLEND);
    it = texts_.emplace(key, tex).first;
  }
  Tex& tex = it->second;
  tex.used = frame_;
  float w = float(tex.w) * sx, h = float(tex.h) * sy;
  int row = int(t.alignment) / 3;  // upper, middle, lower
  float top = row == 0 ? rect.y + rect.h : row == 1 ? rect.y + (rect.h + h) / 2 : rect.y + h;
  SDL_FRect dst{rect.x, kCanvasHeight - top, w, h};
  SDL_SetTextureAlphaMod(tex.tex, Byte(a));
  SDL_RenderCopyF(r_, tex.tex, nullptr, &dst);
}

}  // namespace lantern
