/*
 * Draws a sprite recipe into an RGBA image. DrawSprite starts from a transparent canvas and lays
 * the background, the shapes in list order and the label over it, so later parts cover earlier
 * ones. All three go through Plot, which clips and blends; a fault returns an empty image with an
 * error text. Blit stands apart and copies finished pixels without blending.
 */
#include "tools/painter.h"

#include <algorithm>

#include "engine/util/hex_text.h"
#include "tools/font5x7.h"

namespace pack {

using lantern::RgbaImage;
using lantern::json::Value;

namespace {

// Caps the sides of pictures and shapes. At 4096 by 4096 the pixels take 67108864 bytes, so Plot's
// int index cannot overflow.
constexpr int kMaxSide = 4096;

// Source-over blending in integers.
void Plot(RgbaImage& img, int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height || c.a == 0) return;
  uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
  int sa = c.a, da = p[3];
  int oa = sa + da * (255 - sa) / 255;
  if (oa == 0) return;
  // Alpha is not premultiplied, so each side is weighted by its alpha and the sum divided by the
  // result's. 200 at alpha 128 over an opaque 100 gives (25600 + 12700) / 255 = 150.
  auto mix = [&](int s, int d) { return static_cast<uint8_t>((s * sa + d * da * (255 - sa) / 255) / oa); };
  p[0] = mix(c.r, p[0]);
  p[1] = mix(c.g, p[1]);
  p[2] = mix(c.b, p[2]);
  p[3] = static_cast<uint8_t>(oa);
}

// Expects a pixel already within the shape's box, so rect needs no test. Kinds not named here fall
// through to roundrect.
bool Inside(const std::string& kind, int px, int py, int x, int y, int w, int h) {
  if (kind == "rect") return true;
  // Compare doubled coordinates so centres on half pixels stay exact.
  int64_t cx = 2 * x + w, cy = 2 * y + h;
  int64_t dx = 2 * px + 1 - cx, dy = 2 * py + 1 - cy;
  if (kind == "circle" || kind == "ellipse") {
    int64_t rx = w, ry = h;
    // The ellipse equation with the divisions multiplied out. Offsets are doubled, so full w and h
    // act as radii; the products need 64 bits.
    return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
  }
  // roundrect: corners of radius min(w, h) / 5.
  int64_t r = 2 * (std::min(w, h) / 5);
  // How far the pixel lies past the straight part, in doubled units. In a 10 by 10 box r is 4: the
  // corner pixel has ax = ay = 3, and 18 > 16 leaves it out.
  int64_t ax = std::max<int64_t>(0, std::abs(dx) - (w - r));
  int64_t ay = std::max<int64_t>(0, std::abs(dy) - (h - r));
  return ax * ax + ay * ay <= r * r;
}

}  // namespace

std::optional<Rgba> ParseColour(std::string_view t) {
  auto b = lantern::ParseHexRgba(t);
  if (!b) return std::nullopt;
  return Rgba{(*b)[0], (*b)[1], (*b)[2], (*b)[3]};
}

// Replaces target pixels, alpha included. Nothing is clipped.
void Blit(RgbaImage& dst, const RgbaImage& src, int x, int y) {
  for (int row = 0; row < src.height; ++row) {
    std::copy_n(&src.rgba[static_cast<size_t>(row * src.width * 4)], src.width * 4,
                &dst.rgba[static_cast<size_t>(((y + row) * dst.width + x) * 4)]);
  }
}

Drawn DrawSprite(const Value& recipe) {
  Drawn out;
  std::string name = recipe["name"].AsString();
  int64_t w = recipe["w"].AsInt(0), h = recipe["h"].AsInt(0);
  if (name.empty()) return {{}, "a sprite recipe without a name"};
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return {{}, "sprite " + name + ": bad size"};
  RgbaImage& img = out.image;
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(h);
  img.rgba.assign(static_cast<size_t>(w * h * 4), 0);

  const Value& bg = recipe["background"];
  if (bg.IsString()) {
    auto c = ParseColour(bg.AsString());
    if (!c) return {{}, "sprite " + name + ": bad background colour"};
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) Plot(img, x, y, *c);
  } else if (bg.IsObject()) {
    auto top = ParseColour(bg["top"].AsString()), bottom = ParseColour(bg["bottom"].AsString());
    if (!top || !bottom) return {{}, "sprite " + name + ": bad gradient"};
    for (int y = 0; y < img.height; ++y) {
      // Runs from 0 at the top to 255 at the bottom, for three rows 0, 127, 255. A single row
      // takes the top colour and avoids dividing by zero.
      int t = img.height > 1 ? y * 255 / (img.height - 1) : 0;
      auto lerp = [&](int a, int b) { return static_cast<uint8_t>(a + (b - a) * t / 255); };
      Rgba c{lerp(top->r, bottom->r), lerp(top->g, bottom->g), lerp(top->b, bottom->b),
             lerp(top->a, bottom->a)};
      for (int x = 0; x < img.width; ++x) Plot(img, x, y, c);
    }
  }

  for (const Value& s : recipe["shapes"].AsArray()) {
    std::string kind = s["kind"].AsString("rect");
    // Checked here because Inside would draw an unknown kind as a roundrect.
    if (kind != "rect" && kind != "roundrect" && kind != "circle" && kind != "ellipse") {
      return {{}, "sprite " + name + ": unknown shape " + kind};
    }
    auto c = ParseColour(s["color"].AsString());
    if (!c) return {{}, "sprite " + name + ": bad shape colour"};
    int x = static_cast<int>(s["x"].AsInt(0)), y = static_cast<int>(s["y"].AsInt(0));
    int sw = static_cast<int>(std::clamp<int64_t>(s["w"].AsInt(0), 0, kMaxSide));
    int sh = static_cast<int>(std::clamp<int64_t>(s["h"].AsInt(0), 0, kMaxSide));
    for (int py = std::max(0, y); py < std::min(img.height, y + sh); ++py)
      for (int px = std::max(0, x); px < std::min(img.width, x + sw); ++px)
        if (Inside(kind, px, py, x, y, sw, sh)) Plot(img, px, py, *c);
  }

  std::string label = recipe["label"].AsString();
  if (!label.empty()) {
    auto c = ParseColour(recipe["label_color"].AsString("#ffffff"));
    if (!c) return {{}, "sprite " + name + ": bad label colour"};
    int scale = static_cast<int>(std::clamp<int64_t>(recipe["label_scale"].AsInt(0), 0, 64));
    int len = static_cast<int>(label.size());
    // Scale 0 means automatic: bounded by the width and a twelfth of the height, but at least 1.
    if (scale == 0) scale = std::max(1, std::min(img.width / (len * (kGlyphW + 1) + 1), img.height / 12));
    int tw = len * (kGlyphW + 1) * scale - scale, th = kGlyphH * scale;
    // A label wider than the picture makes ox negative; Plot drops the pixels outside.
    int ox = (img.width - tw) / 2, oy = (img.height - th) / 2;
    for (int i = 0; i < len; ++i) {
      const uint8_t* g = Glyph(label[static_cast<size_t>(i)]);
      for (int r = 0; r < kGlyphH; ++r)
        for (int col = 0; col < kGlyphW; ++col)
          if (g[r] & (1 << (kGlyphW - 1 - col)))
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx)
                Plot(img, ox + (i * (kGlyphW + 1) + col) * scale + dx, oy + r * scale + dy, *c);
    }
  }
  return out;
}

}  // namespace pack
