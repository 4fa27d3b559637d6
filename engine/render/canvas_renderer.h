// Draws what a player sees onto an SDL renderer (a window's, or a software
// one on a surface): the world's sprites under the main camera, ordered by
// sorting value among the skeletons and lights, then the UI in draw order — pictures, coloured rectangles
// and texts (their styled runs, outlines and gradients), with the alpha of
// their groups and the clipping of their masks.
// Canvas units (1080 x 1920, y up) map to the renderer's output, whose
// logical size is the canvas.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/scene/object.h"
#include "engine/ui/layout.h"

namespace lantern {

class Text;
class SkeletonAnimation;
class PointLight2D;

class CanvasRenderer {
 public:
  explicit CanvasRenderer(SDL_Renderer* r);
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Clears and draws the current frame (without presenting it).
  void Draw();
  // Drops every cached texture (sprites changed).
  void ClearCache();

 private:
  struct Tex {
    SDL_Texture* tex = nullptr;
    SDL_Texture* outline = nullptr;  // a text's outline, in its colour
    int w = 0, h = 0;
    long used = 0;
  };
  void DrawWorld();
  void DrawUi(Object* o);
  // Draws a sprite (or, without one, a rectangle) into `dst`, turned by
  // `angle` degrees counter-clockwise about `pivot` (in `dst`'s frame).
  void DrawPicture(const std::string& sprite, const SDL_FRect& dst, const struct Color& c, float angle = 0,
                   SDL_FPoint pivot = {0, 0}, bool flipX = false, float border = 0);
  // Nine pieces of `t`: corners of `border` pixels unscaled, edges and middle stretched.
  void DrawSliced(SDL_Texture* t, int w, int h, const SDL_FRect& dst, float border);
  void DrawSkeleton(Object* o, SkeletonAnimation& k);
  void DrawLight(Object* o, PointLight2D& l);
  SDL_Texture* White();
  void DrawText(Object* o, Text& t, float alpha);
  bool SetClip(const Object* o);
  Tex* Sprite(const std::string& name);
  SDL_FRect ToSdl(const Rect& r) const;

  SDL_Renderer* r_;
  long frame_ = 0;
  uint64_t sprites_generation_ = 0;               // SpriteGeneration() the sprite textures belong to
  std::unordered_map<std::string, Tex> sprites_;  // a null texture: missing
  std::unordered_map<std::string, Tex> texts_;
  SDL_Texture* white_ = nullptr;  // one white pixel: turned rectangles
  SDL_Texture* light_ = nullptr;  // the glow of point lights
};

}  // namespace lantern
