// Rendering without a display: a software renderer on a 1080 x 1920 surface,
// for PNG screenshots in headless runs and for screenshot tests.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace lantern {

class CanvasRenderer;

class OffscreenCanvas {
 public:
  OffscreenCanvas();
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;
  bool ok() const { return renderer_ != nullptr; }
  // Draws the current frame; the surface holds it afterwards.
  SDL_Surface* Render();
  // Reads the surface's pixel at (x, y) from the top left as RGBA.
  SDL_Color Pixel(int x, int y) const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<CanvasRenderer> canvas_;
};

// Writes a surface as PNG.
bool SavePng(SDL_Surface* s, const std::string& path, std::string* error);
// Renders the current frame offscreen and writes it as PNG (one canvas kept
// for the whole run).
bool SaveScreenshot(const std::string& path, std::string* error);
// Releases the shared offscreen canvas.
void CloseOffscreen();

}  // namespace lantern
