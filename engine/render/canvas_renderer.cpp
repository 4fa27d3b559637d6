/*
 * Draws one frame of the active world with an SDL renderer: first sprites, skeletons and lights by
 * sorting order, then the UI on top. Draw is the entry; pictures and solid boxes go through
 * DrawPicture, while texts are laid out once into a texture and reused. The renderer owns both
 * caches: sprites are dropped when the sprite generation changes, texts when they have gone unused
 * for a while. Canvas coordinates have y up, and ToSdl turns them over for SDL. The clip is state
 * shared by successive draws, so it is set or cleared before drawing.
 */
#include "engine/render/canvas_renderer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/log/log.h"
#include "engine/render/sprite_source.h"
#include "engine/render/text_block.h"
#include "engine/render/text_entry.h"
#include "engine/render/world_pointer.h"
#include "engine/scene/world.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/enabled.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/world/point_light.h"
#include "engine/world/sprite_renderer.h"

namespace lantern {

namespace {

// Text textures not drawn for this many frames are released.
constexpr long kTextKeepFrames = 300;

// Channels out of range saturate rather than wrap: 1.5 gives 255, -0.2 gives 0, and 0.5 gives 128,
// rounded from 127.5.
Uint8 Byte(float v) {
  if (!(v > 0)) return 0;  // NaN too
  return Uint8(std::lround(std::min(v, 1.f) * 255.f));
}

// A canvas coordinate as whole pixels, kept in a range every renderer takes.
int Pixel(float v) {
  // The clamp comes before the cast because converting a float outside the range of int is
  // undefined; NaN would pass through the clamp, so it is caught first.
  if (!std::isfinite(v)) return 0;
  return int(std::clamp(v, -100000.f, 100000.f));
}

// Multiplies every pixel of a 32-bit surface by the colour `tint` gives its
// row's height (1 the top row, 0 the bottom one; a single row counts as the
// bottom, where a gradient has no height to blend over).
void MultiplyRows(SDL_Surface* s, const std::function<Color(float y01)>& tint) {
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    Color c = tint(s->h > 1 ? 1.f - float(y) / float(s->h - 1) : 0.f);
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

// A copy of a glyph block in one colour, the glyphs' coverage kept as alpha:
// what an outline draws around the text.
SDL_Surface* Silhouette(SDL_Surface* s, const Color& c) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  SDL_LockSurface(s);
  SDL_LockSurface(out);
  for (int y = 0; y < s->h; ++y) {
    auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(src[x], s->format, &r, &g, &b, &a);
      dst[x] = SDL_MapRGBA(out->format, Byte(c.r), Byte(c.g), Byte(c.b), Byte(a / 255.f * c.a));
    }
  }
  SDL_UnlockSurface(out);
  SDL_UnlockSurface(s);
  return out;
}

// Colours are compared as the bytes that will be drawn, so a change too small to alter a byte
// reuses the cached text.
std::string ColorKey(const Color& c) {
  return std::to_string(Byte(c.r)) + ',' + std::to_string(Byte(c.g)) + ',' + std::to_string(Byte(c.b)) + ',' +
         std::to_string(Byte(c.a));
}

}  // namespace

CanvasRenderer::CanvasRenderer(SDL_Renderer* r) : r_(r) {}

CanvasRenderer::~CanvasRenderer() {
  ClearCache();
  if (white_) SDL_DestroyTexture(white_);
  if (light_) SDL_DestroyTexture(light_);
}

void CanvasRenderer::ClearCache() {
  for (auto* cache : {&sprites_, &texts_})
    for (auto& [k, t] : *cache) {
      if (t.tex) SDL_DestroyTexture(t.tex);
      if (t.outline) SDL_DestroyTexture(t.outline);
    }
  sprites_.clear();
  texts_.clear();
}

SDL_FRect CanvasRenderer::ToSdl(const Rect& r) const {
  // The y of a rectangle changes from its bottom edge to its top edge. On a canvas 1000 high, y
  // 100 and h 50 give 1000 - 150 = 850.
  return {r.x, kCanvasHeight - (r.y + r.h), r.w, r.h};
}

CanvasRenderer::Tex* CanvasRenderer::Sprite(const std::string& name) {
  auto it = sprites_.find(name);
  // A slot without a texture records an earlier failure, so a missing sprite is not fetched again
  // every frame; Draw clears the record when the generation changes.
  if (it != sprites_.end()) return it->second.tex ? &it->second : nullptr;
  Tex t;
  if (auto px = FetchSprite(name)) {
    // The surface only borrows the pixels of px; the texture takes its own copy before px goes out
    // of scope.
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
  if (sprites_generation_ != SpriteGeneration()) {
    // Bundles or the source changed: a name may now stand for another
    // picture, or for one that was missing before.
    sprites_generation_ = SpriteGeneration();
    for (auto& [k, t] : sprites_)
      if (t.tex) SDL_DestroyTexture(t.tex);
    sprites_.clear();
  }
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  DrawWorld();
  World::Get().ForEachActive([this](Object* o) { DrawUi(o); });
  SDL_RenderSetClipRect(r_, nullptr);
  // A text last drawn in frame 10 survives through frame 310 and is released in frame 311. The
  // sweep follows the drawing, so texts used in this frame already carry its number.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.used > kTextKeepFrames) {
      SDL_DestroyTexture(it->second.tex);
      if (it->second.outline) SDL_DestroyTexture(it->second.outline);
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

// Picks the simplest way that fits: a plain fill without a texture, nine slices for an upright
// picture with a border, a stretched copy, or a turned copy. A sprite that cannot be loaded falls
// back to a box in the colour c. The pivot is relative to the top left of dst, and a turned or
// flipped picture ignores its border.
void CanvasRenderer::DrawPicture(const std::string& sprite, const SDL_FRect& dst, const Color& c, float angle,
                                 SDL_FPoint pivot, bool flipX, float border) {
  if (c.a <= 0) return;
  Tex* t = sprite.empty() ? nullptr : Sprite(sprite);
  // Full turns count as none, as 720 leaves remainder 0. A non-finite angle is also drawn upright.
  bool turned = std::isfinite(angle) && std::fmod(angle, 360.f) != 0;
  if (!t && !turned && !flipX) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectF(r_, &dst);
    return;
  }
  SDL_Texture* tex = t ? t->tex : White();
  if (!tex) return;
  // The mods stick to the cached texture, which other objects may share, so they are set again for
  // each drawing.
  SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(tex, Byte(c.a));
  if (!turned && !flipX && t && border > 0) return DrawSliced(tex, t->w, t->h, dst, border);
  if (!turned && !flipX) {
    SDL_RenderCopyF(r_, tex, nullptr, &dst);
    return;
  }
  // The canvas turns counter-clockwise with y up; SDL turns clockwise with y down.
  SDL_RenderCopyExF(r_, tex, nullptr, &dst, turned ? -double(angle) : 0, &pivot,
                    flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void CanvasRenderer::DrawSliced(SDL_Texture* tex, int w, int h, const SDL_FRect& dst, float border) {
  // The border in the picture leaves at least one pixel of middle to
  // stretch; on the canvas it is never more than half of the box.
  int b = std::max(0, std::min({static_cast<int>(border), (w - 1) / 2, (h - 1) / 2}));
  // With a 9 by 9 picture and border 10, b is 4 and one middle pixel remains. A box 6 wide then
  // cuts bx to 3, so the corners meet and the middle column has no width and is skipped.
  float bx = std::min<float>(b, dst.w / 2), by = std::min<float>(b, dst.h / 2);
  const int sx[4] = {0, b, w - b, w}, sy[4] = {0, b, h - b, h};
  const float dx[4] = {dst.x, dst.x + bx, dst.x + dst.w - bx, dst.x + dst.w};
  const float dy[4] = {dst.y, dst.y + by, dst.y + dst.h - by, dst.y + dst.h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      SDL_FRect to{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) continue;
      SDL_RenderCopyF(r_, tex, &src, &to);
    }
  }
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
  // Sprites, skeletons and lights interleave by sorting order; within one
  // order, in hierarchy order.
  struct Item {
    int order;
    size_t seq;
    Object* o;
    SpriteRenderer* s;
    SkeletonAnimation* k;
    PointLight2D* l;
  };
  std::vector<Item> items;
  World::Get().ForEachActive([&](Object* o) {
    if (auto* s = EnabledComponent<SpriteRenderer>(o))
      items.push_back({s->sortingOrder, items.size(), o, s, nullptr, nullptr});
    // DrawSkeleton dereferences skeleton() without a test, so a component that has none must stay
    // out of the list.
    if (auto* k = EnabledComponent<SkeletonAnimation>(o); k && k->skeleton())
      items.push_back({k->sortingOrder, items.size(), o, nullptr, k, nullptr});
    if (auto* l = EnabledComponent<PointLight2D>(o))
      items.push_back({l->sortingOrder, items.size(), o, nullptr, nullptr, l});
  });
  // std::sort may reorder equal items, so seq, the item's place in the visit, breaks ties and
  // keeps overlapping items of one order in a fixed sequence.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  SDL_RenderSetClipRect(r_, nullptr);
  for (auto& it : items) {
    if (it.s) {
      SDL_FRect dst = ToSdl(render::SpriteCanvasRect(it.o, *it.s));
      DrawPicture(it.s->sprite, dst, it.s->color, TotalRotation(it.o), {dst.w / 2, dst.h / 2});
    } else if (it.k) {
      DrawSkeleton(it.o, *it.k);
    } else {
      DrawLight(it.o, *it.l);
    }
  }
}

void CanvasRenderer::DrawSkeleton(Object* o, SkeletonAnimation& k) {
  Vec3 s = o->LossyScale();
  Vec2 origin = Camera::WorldToCanvas(o->WorldPosition());
  float unit = k.scale * Camera::pixelsPerUnit;
  // The sign stays in sx and sy so that a negative scale moves the quads' centres to the other
  // side of the origin; their sizes take the absolute value.
  float sx = unit * s.x, sy = unit * s.y;
  bool mirrored = (sx < 0) != (sy < 0);
  auto size_of = [](const std::string& sprite) { return SpritePixelSize(sprite); };
  for (const SkeletonQuad& q : k.skeleton()->Quads(size_of)) {
    Vec2 c{origin.x + q.center.x * sx, origin.y + q.center.y * sy};
    float w = q.size.x * std::abs(sx), h = q.size.y * std::abs(sy);
    // A mirrored object mirrors each picture and its turn.
    bool flip = q.flipX != mirrored;
    float angle = mirrored ? 180.f - q.angle : q.angle;
    if (sy < 0) angle += 180;
    SDL_FRect dst = ToSdl({c.x - w / 2, c.y - h / 2, w, h});
    DrawPicture(q.sprite, dst, q.color, angle, {dst.w / 2, dst.h / 2}, flip);
  }
}

void CanvasRenderer::DrawLight(Object* o, PointLight2D& l) {
  float radius = l.outerRadius * Camera::pixelsPerUnit * std::abs(o->LossyScale().x);
  // Written as negated comparisons so that a NaN radius or intensity also draws nothing; a radius
  // of up to half a pixel is skipped.
  if (!(radius > 0.5f) || !(l.intensity > 0)) return;
  if (!light_) {
    // One white disc whose alpha falls off from the centre, tinted per light.
    constexpr int kSize = 256;
    std::vector<Uint32> px(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Texel centres map into -1 to 1: x 0 gives 0.5 / 256 * 2 - 1 = -0.996 and x 255 gives
        // 0.996, so the distance is about 1 at the middle of each edge.
        float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
        Uint8 a = Byte(LightFalloff(std::sqrt(dx * dx + dy * dy), 1));
        px[size_t(y) * kSize + size_t(x)] = 0x00FFFFFFu | (Uint32(a) << 24);
      }
    light_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
    if (!light_) return;
    SDL_UpdateTexture(light_, nullptr, px.data(), kSize * 4);
    SDL_SetTextureBlendMode(light_, SDL_BLENDMODE_ADD);
  }
  Vec2 c = Camera::WorldToCanvas(o->WorldPosition());
  SDL_FRect dst = ToSdl({c.x - radius, c.y - radius, radius * 2, radius * 2});
  float k = std::min(l.intensity, 4.f);
  SDL_SetTextureColorMod(light_, Byte(l.color.r * std::min(k, 1.f)), Byte(l.color.g * std::min(k, 1.f)),
                         Byte(l.color.b * std::min(k, 1.f)));
  SDL_SetTextureAlphaMod(light_, Byte(l.color.a * std::min(k, 1.f)));
  SDL_RenderCopyF(r_, light_, nullptr, &dst);
}

// False means that nothing of the object can show and the caller skips it. True leaves the right
// clip in place, or none for an unmasked object, so the previous object's clip does not linger.
bool CanvasRenderer::SetClip(const Object* o) {
  Rect clip;
  bool clipped = false;
  if (!MaskClip(o, &clip, &clipped)) return false;
  if (!clipped) {
    SDL_RenderSetClipRect(r_, nullptr);
    return true;
  }
  SDL_FRect f = ToSdl(clip);
  SDL_Rect r{Pixel(std::floor(f.x)), Pixel(std::floor(f.y)), 0, 0};
  // Edges round outwards and the size comes from the rounded edges. An x of 10.9 with width 5.2
  // ends at 16.1, so the clip runs from 10 to 17 and w is 7; rounding the width by itself would
  // give 6 and cut the last column.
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
      // The first enabled one of each kind wins; further graphics on the same object are not
      // drawn.
      if (!txt) txt = t;
    } else if (!shape) {
      shape = g;
    }
  }
  if (!shape && !txt) return;
  float alpha = GroupAlpha(o);
  if (alpha <= 0 || !SetClip(o)) return;
  if (shape) {
    Color c = shape->color;
    c.a *= alpha;
    auto* img = dynamic_cast<Image*>(shape);
    SDL_FRect dst = ToSdl(CanvasRect(o));
    // The pivot is turned into SDL coordinates and then made relative to dst, as DrawPicture
    // expects. Canvas height 1000, pivot y 125 and dst.y 850 give 1000 - 125 - 850 = 25, the
    // middle of a box 50 high.
    Vec2 pivot = CanvasPivot(o);
    DrawPicture(img ? img->sprite : std::string(), dst, c, TotalRotation(o),
                {pivot.x - dst.x, kCanvasHeight - pivot.y - dst.y}, false, img ? img->border : 0);
  }
  if (txt) DrawText(o, *txt, alpha);
}

void CanvasRenderer::DrawText(Object* o, Text& t, float alpha) {
  // What is drawn is what a player reads: the text's styled runs (cut to its
  // visible characters), or while a field is edited its typed text as is.
  std::vector<TextRun> runs;
  if (InputField* f = InputField::focused(); f && f->textComponent.get() == &t) {
    std::string shown = f->text() + render::TextEntry::composition;
    // A caret that blinks twice a second.
    if (std::fmod(Clock::Get().RealTime(), 1.0) < 0.5) shown += "|";
    runs.push_back({shown, t.color});
  } else {
    runs = t.Runs();
  }
  float a = t.color.a * alpha;
  if (runs.empty() || a <= 0 || t.fontSize <= 0) return;
  Rect rect = CanvasRect(o);
  Vec3 scale = o->LossyScale();
  float sx = std::max(1e-3f, std::abs(scale.x)), sy = std::max(1e-3f, std::abs(scale.y));
  // Layout happens at scale 1 and the copy at the end stretches it: a box 300 wide on an object
  // scaled by 2 wraps at 150. The upper bound limits the width of the texture.
  int width = Pixel(std::clamp(rect.w / sx, 1.f, 2048.f));
  bool tinted = EnabledComponent<VertexColorEffect>(o) != nullptr;
  auto* outline = EnabledComponent<Outline>(o);

  // A run's glyphs carry its colour and its alpha relative to the text's;
  // the text's own alpha and its groups' apply when the block is drawn.
  auto glyph_color = [&](const TextRun& r) {
    Color c = r.color;
    // Text alpha 0.5 and run alpha 0.25 store 0.5 in the block, and the final alpha mod of 0.5
    // brings back 0.25. A run more opaque than its text is capped at the text's alpha.
    c.a = std::clamp(t.color.a > 0 ? r.color.a / t.color.a : 0.f, 0.f, 1.f);
    return c;
  };
  // Whatever changes the pixels of the block belongs in this key, or a stale texture would be
  // drawn. Position and group alpha stay out because they apply at the copy, so moving or fading a
  // group makes no new texture. The vertex tint is represented by samples at five heights.
  std::string key =
      std::to_string(t.fontSize) + ':' + std::to_string(width) + ':' + std::to_string(int(t.alignment));
  for (const TextRun& r : runs)
    key += '\x1e' + r.text + '\x1f' + ColorKey(glyph_color(r)) + (r.bold ? "b" : "") + (r.italic ? "i" : "") +
           std::to_string(r.size);
  if (tinted)
    for (float y01 : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
      key += ':' + ColorKey(VertexColor(o, Color::White(), y01));
  if (outline) key += ":o" + ColorKey(outline->effectColor);

  auto it = texts_.find(key);
  if (it == texts_.end()) {
    render::TextBlock laid;
    if (!render::LayOutBlock(runs, t.fontSize, float(width), &laid)) return;
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, laid.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!block) return;
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 0, 0, 0, 0));
    // The alignment value counts through a 3 by 3 grid: 5 gives column 5 % 3 = 2, right, and row 5
    // / 3 = 1, middle.
    int col = int(t.alignment) % 3;  // left, centre, right
    for (size_t li = 0; li < laid.lines.size(); ++li) {
      const LaidLine& line = laid.lines[li];
      float offset = col == 0 ? 0.f : col == 1 ? (float(width) - line.width) / 2 : float(width) - line.width;
      for (const LaidPiece& p : line.pieces) {
        Color c = glyph_color(runs[p.run]);
        int piece_ascent = 0;
        SDL_Surface* g = render::RenderPiece(runs[p.run], t.fontSize, p.text,
                                             SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), 255}, &piece_ascent);
        if (!g) continue;
        // Copies colour and alpha as they are. Blending onto the transparent block would already
        // multiply the edge colours by their alpha, and the final copy would do so again.
        SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
        if (c.a < 1) MultiplyRows(g, [&c](float) { return Color(1, 1, 1, c.a); });
        // Pieces of different sizes share one baseline: line top 10, line ascent 20 and piece
        // ascent 12 put the piece at 18.
        SDL_Rect dst{Pixel(std::round(offset + p.x)), laid.tops[li] + laid.ascents[li] - piece_ascent, g->w,
                     g->h};
        SDL_BlitSurface(g, nullptr, block, &dst);
        SDL_FreeSurface(g);
      }
    }
    if (tinted) MultiplyRows(block, [o](float y01) { return VertexColor(o, Color::White(), y01); });
    Tex tex;
    tex.tex = SDL_CreateTextureFromSurface(r_, block);
    if (outline) {
      if (SDL_Surface* sil = Silhouette(block, outline->effectColor)) {
        tex.outline = SDL_CreateTextureFromSurface(r_, sil);
        SDL_FreeSurface(sil);
        if (tex.outline) SDL_SetTextureBlendMode(tex.outline, SDL_BLENDMODE_BLEND);
      }
    }
    tex.w = block->w;
    tex.h = block->h;
    SDL_FreeSurface(block);
    if (!tex.tex) {
      if (tex.outline) SDL_DestroyTexture(tex.outline);
      return;
    }
    SDL_SetTextureBlendMode(tex.tex, SDL_BLENDMODE_BLEND);
    it = texts_.emplace(key, tex).first;
  }
  Tex& tex = it->second;
  tex.used = frame_;
  float w = float(tex.w) * sx, h = float(tex.h) * sy;
  int row = int(t.alignment) / 3;  // upper, middle, lower
  // The canvas y of the block's top edge: a box at y 100, 60 high, with a block 20 high gives 160,
  // 140 or 120.
  float top = row == 0 ? rect.y + rect.h : row == 1 ? rect.y + (rect.h + h) / 2 : rect.y + h;
  SDL_FRect dst{rect.x, kCanvasHeight - top, w, h};
  if (outline && tex.outline) {
    // Four copies around the glyphs, at the distance (canvas y up, SDL y down).
    float dx = outline->effectDistance.x * sx, dy = outline->effectDistance.y * sy;
    if (std::isfinite(dx) && std::isfinite(dy)) {
      SDL_SetTextureAlphaMod(tex.outline, Byte(a));
      for (Vec2 d : {Vec2{dx, dy}, Vec2{dx, -dy}, Vec2{-dx, dy}, Vec2{-dx, -dy}}) {
        SDL_FRect at{dst.x + d.x, dst.y - d.y, w, h};
        SDL_RenderCopyF(r_, tex.outline, nullptr, &at);
      }
    }
  }
  SDL_SetTextureAlphaMod(tex.tex, Byte(a));
  SDL_RenderCopyF(r_, tex.tex, nullptr, &dst);
}

}  // namespace lantern
