/*
 * Shows the canvas in an SDL window and passes the window's events to the game. Open registers two
 * engine hooks: in the Input phase PollEvents drains SDL's queue into DispatchEvent, and in the
 * Render phase Present draws the canvas. DispatchEvent sends pointer input to the UI and typing to
 * TextEntry, turning SDL's top-down positions into the canvas's bottom-up ones. PollEvents also
 * switches SDL's text input on and off with the focus of the input fields. Close, which the
 * destructor also calls, takes the hooks, renderer and window down again.
 */
#include "engine/render/window.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/offscreen.h"
#include "engine/render/text_entry.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"

namespace lantern {

void DispatchEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: Engine::Get().Quit(); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // Mouse positions arrive in canvas units from the top (the renderer's
      // logical size); the canvas counts from the bottom.
      Vec2 p{float(e.button.x), kCanvasHeight - float(e.button.y)};
      DispatchPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, p);
      break;
    }
    case SDL_MOUSEMOTION: DispatchPointerMove({float(e.motion.x), kCanvasHeight - float(e.motion.y)}); break;
    case SDL_MOUSEWHEEL: {
      // A notch of the wheel scrolls a list by about one row.
      int x = 0, y = 0;
      // Unlike the button events, SDL_GetMouseState reports window coordinates, so they are
      // converted to the logical size before the flip.
      SDL_GetMouseState(&x, &y);
      float fx = 0, fy = 0;
      if (SDL_Renderer* r = SDL_GetRenderer(SDL_GetWindowFromID(e.wheel.windowID)))
        SDL_RenderWindowToLogical(r, x, y, &fx, &fy);
      DispatchScroll({fx, kCanvasHeight - fy}, float(e.wheel.y) * 120.f);
      break;
    }
    case SDL_TEXTEDITING: render::TextEntry::composition = e.edit.text; break;
    case SDL_TEXTINPUT:
      // The committed text takes the composition's place; left standing, it would show after the
      // field's text and keep Backspace and Enter blocked below.
      render::TextEntry::composition.clear();
      render::TextEntry::Type(e.text.text);
      break;
    case SDL_KEYDOWN:
      // While the IME composes, its own keys edit the composition.
      if (!render::TextEntry::composition.empty()) break;
      if (e.key.keysym.sym == SDLK_BACKSPACE)
        render::TextEntry::Backspace();
      else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
        render::TextEntry::Submit();
      break;
    default: break;
  }
}

bool GameWindow::DisplayAvailable() {
  // A driver forced to draw nowhere means no window.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // A variable set to an empty string counts as not set, here and for the displays below.
  if (driver && *driver) {
    std::string d = driver;
    if (d == "offscreen" || d == "dummy" || d == "evdev") return false;
  }
  // Only the environment is consulted; no connection to a display is tried, so Open can still fail
  // after a true result.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

GameWindow::GameWindow() = default;
GameWindow::~GameWindow() {
  Close();
}

bool GameWindow::Open(const std::string& title, std::string* error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  // A portrait window that fits the screen.
  int h = 960;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
    h = std::min(int(kCanvasHeight), usable.h * 9 / 10);
  int w = h * int(kCanvasWidth) / int(kCanvasHeight);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    // Close leaves the video subsystem alone when there is no window, so this path has to release
    // it itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // The software renderer is the second choice, for machines where no accelerated one can be
  // created.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
    Close();
    return false;
  }
  // The canvas keeps its proportions; the rest of the window is barred.
  SDL_RenderSetLogicalSize(renderer_, int(kCanvasWidth), int(kCanvasHeight));
  canvas_ = std::make_unique<CanvasRenderer>(renderer_);
  // SDL2 can start with text input already on, so it is stopped to match the `text_input_` flag
  // that PollEvents goes by.
  SDL_StopTextInput();  // only while a field has the focus
  text_input_ = false;
  // Both hooks capture `this`, so they must be reset before the object goes away.
  input_hook_ = Engine::Get().AddHook(Phase::Input, [this] { PollEvents(); });
  render_hook_ = Engine::Get().AddHook(Phase::Render, [this] { Present(); });
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer_, &info);
  Log::Info(std::string("Window ") + std::to_string(w) + "x" + std::to_string(h) + " (" + info.name + ")");
  return true;
}

void GameWindow::Close() {
  // The order matters: first the hooks, so that no phase calls in any more, then the canvas, which
  // was built on the renderer, then the renderer before its window. Null members are skipped and
  // the pointers are cleared at the end, so calling this twice or after a failed Open does no
  // harm.
  input_hook_.Reset();
  render_hook_.Reset();
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    SDL_DestroyWindow(window_);
    // Balances the SDL_InitSubSystem in Open, which SDL counts.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  renderer_ = nullptr;
  window_ = nullptr;
}

void GameWindow::PollEvents() {
  if (!window_) return;
  // Text entry follows the focus of the input fields.
  InputField* focused = InputField::focused();
  if (focused && !text_input_) {
    // The IME's candidate list opens below the field being edited.
    Rect r = CanvasRect(focused->gameObject());
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The field's top edge in the canvas is r.y + r.h, which the flip makes the smaller window y:
    // with r.y 100 and r.h 50 the rectangle runs from kCanvasHeight - 150 to kCanvasHeight - 100.
    SDL_RenderLogicalToWindow(renderer_, r.x, kCanvasHeight - (r.y + r.h), &x0, &y0);
    SDL_RenderLogicalToWindow(renderer_, r.x + r.w, kCanvasHeight - r.y, &x1, &y1);
    // Keeps the rectangle at least one pixel in size when the field is empty or scaled down to
    // nothing.
    SDL_Rect at{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_SetTextInputRect(&at);
    SDL_StartTextInput();
    text_input_ = true;
  } else if (!focused && text_input_) {
    SDL_StopTextInput();
    // A composition left over from the old focus would make DispatchEvent ignore Backspace and
    // Enter.
    render::TextEntry::composition.clear();
    text_input_ = false;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) DispatchEvent(e);
}

void GameWindow::Present() {
  if (!canvas_) return;
  canvas_->Draw();
  SDL_RenderPresent(renderer_);
}

bool GameWindow::Screenshot(const std::string& path, std::string* error) {
  if (!canvas_) {
    if (error) *error = "no window";
    return false;
  }
  // Draws anew because SDL does not keep the back buffer's content after a present; the pixels
  // must be read before the present at the end.
  canvas_->Draw();
  int w = 0, h = 0;
  // The output size is in real pixels, which on a high-DPI screen can exceed the window's size.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  // Without a surface the read is skipped and the failure is reported below.
  bool ok = s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
  if (!ok) {
    if (error) *error = std::string("cannot read the window: ") + SDL_GetError();
  } else {
    ok = SavePng(s, path, error);
  }
  if (s) SDL_FreeSurface(s);
  SDL_RenderPresent(renderer_);
  return ok;
}

}  // namespace lantern
