/*
 * Turns SVG text into a straight-alpha RGBA picture, and fills placeholders in SVG text. The two
 * entry points do not call each other: a caller with variables fills the text first and rasters
 * the result. Both report failure through the returned error, with the picture or text left empty,
 * so error is to be tested before the result is used. Library objects sit in unique_ptr with small
 * deleters, so an early return still releases them.
 */
#include "tools/svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace pack {

namespace {

constexpr int kMaxSide = 4096;

struct GObjectDeleter {
  void operator()(void* p) const { g_object_unref(p); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes ownership of e: the message is copied out before the error is freed, so e must not be used
// afterwards. A null e gives just the text of what.
std::string TakeError(GError* e, std::string_view what) {
  std::string msg = std::string(what) + (e && e->message ? std::string(": ") + e->message : std::string());
  if (e) g_error_free(e);
  return msg;
}

}  // namespace

Raster RasterSvg(std::string_view svg, int w, int h) {
  GError* err = nullptr;
  std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err));
  if (!handle) return {{}, TakeError(err, "not an SVG document")};
  // One missing side gives up both: w = 32 with h = 0 draws at the document's own size, not 32
  // wide.
  if (w <= 0 || h <= 0) {
    gdouble iw = 0, ih = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &iw, &ih)) {
      return {{}, "the SVG has no pixel size (give width and height, or w and h)"};
    }
    w = static_cast<int>(std::lround(iw));
    h = static_cast<int>(std::lround(ih));
  }
  // Tested after rounding too, since an own size of 0.4 becomes 0.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return {{}, "bad picture size"};

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return {{}, "cannot make a picture surface"};
  {
    // The inner scope destroys the drawing context before the pixels are read.
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    // The viewBox is fitted into the box as SVG does (aspect kept unless the
    // source says preserveAspectRatio="none").
    RsvgRectangle viewport{0, 0, double(w), double(h)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &err)) {
      return {{}, TakeError(err, "the SVG does not render")};
    }
  }
  // Finishes pending drawing, which must reach memory before the direct read below.
  cairo_surface_flush(surface.get());

  // Cairo keeps premultiplied, native-endian 32-bit pixels (0xAARRGGBB):
  // read each as a word and undo the premultiplication.
  Raster out;
  out.image.width = w;
  out.image.height = h;
  out.image.rgba.resize(static_cast<size_t>(w) * h * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint8_t* dst = &out.image.rgba[static_cast<size_t>(y) * w * 4];
    for (int x = 0; x < w; ++x, dst += 4) {
      uint32_t px = row[x];
      uint32_t a = px >> 24;
      uint32_t r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
      // Handled apart because the division below would be by zero.
      if (a == 0) {
        dst[0] = dst[1] = dst[2] = dst[3] = 0;
        continue;
      }
      // Adding a / 2 rounds to nearest: a = 128, r = 64 gives (16320 + 64) / 128 = 128.
      if (a != 255) {
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
      }
      dst[0] = static_cast<uint8_t>(r);
      dst[1] = static_cast<uint8_t>(g);
      dst[2] = static_cast<uint8_t>(b);
      dst[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

Filled FillSvgVars(std::string_view svg, const std::map<std::string, std::string>& vars) {
  Filled out;
  out.text.reserve(svg.size());
  size_t i = 0;
  while (i < svg.size()) {
    size_t open = svg.find("${", i);
    if (open == std::string_view::npos) {
      out.text.append(svg.substr(i));
      break;
    }
    size_t close = svg.find('}', open + 2);
    if (close == std::string_view::npos) return {{}, "an unclosed ${ in the SVG"};
    std::string key(svg.substr(open + 2, close - open - 2));
    auto it = vars.find(key);
    if (it == vars.end()) return {{}, "no value for ${" + key + "}"};
    out.text.append(svg.substr(i, open - i));
    out.text.append(it->second);
    // Resumes after the brace in the source, so an inserted value is not itself searched for
    // placeholders.
    i = close + 1;
  }
  return out;
}

}  // namespace pack
