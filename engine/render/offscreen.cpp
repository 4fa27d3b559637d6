/*
 * Draws frames into a memory surface through SDL's software renderer and saves them as PNG.
 * OffscreenCanvas builds surface, renderer and CanvasRenderer in that order, each needing the one
 * before; a failed step is logged and leaves the rest null. SaveScreenshot creates a shared canvas
 * on first use.
 */
#include "engine/render/offscreen.h"

#include <SDL2/SDL_image.h>

#include "engine/log/log.h"
#include "engine/render/canvas_renderer.h"
#include "engine/ui/layout.h"

namespace lantern {

OffscreenCanvas::OffscreenCanvas() {
  surface_ =
      SDL_CreateRGBSurfaceWithFormat(0, int(kCanvasWidth), int(kCanvasHeight), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    Log::Error(std::string("Offscreen surface: ") + SDL_GetError());
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    Log::Error(std::string("Offscreen renderer: ") + SDL_GetError());
    return;
  }
  canvas_ = std::make_unique<CanvasRenderer>(renderer_);
}

OffscreenCanvas::~OffscreenCanvas() {
  // Reverse order of creation: the CanvasRenderer goes while its renderer still exists, and the
  // renderer before the surface it draws on.
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// The canvas keeps ownership of the surface, and the next call draws over it.
SDL_Surface* OffscreenCanvas::Render() {
  if (!ok()) return nullptr;
  canvas_->Draw();
  // SDL may batch draw calls; without the flush the surface could lack the last ones.
  SDL_RenderFlush(renderer_);
  return surface_;
}

SDL_Color OffscreenCanvas::Pixel(int x, int y) const {
  SDL_Color c{0, 0, 0, 0};
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return c;
  // The pitch counts bytes, so the row is found before the cast to 32-bit pixels.
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
  SDL_GetRGBA(px, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

bool SavePng(SDL_Surface* s, const std::string& path, std::string* error) {
  if (!s) {
    if (error) *error = "nothing rendered";
    return false;
  }
  if (IMG_SavePNG(s, path.c_str()) != 0) {
    if (error) *error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

namespace {
std::unique_ptr<OffscreenCanvas>& Shared() {
  static std::unique_ptr<OffscreenCanvas> c;
  return c;
}
}  // namespace

bool SaveScreenshot(const std::string& path, std::string* error) {
  auto& c = Shared();
  if (!c) c = std::make_unique<OffscreenCanvas>();
  if (!c->ok()) {
    if (error) *error = "no offscreen renderer";
    return false;
  }
  return SavePng(c->Render(), path, error);
}

// A later SaveScreenshot builds a new canvas.
void CloseOffscreen() {
  Shared().reset();
}

}  // namespace lantern
