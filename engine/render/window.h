// The player's window: portrait, the 1080 x 1920 canvas scaled to fit a
// resizable window with bars at the sides or top; mouse presses and typed
// text become pointer events and input for the focused field, and each frame
// is drawn and shown by the loop's render step.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/event/event.h"

namespace lantern {

class CanvasRenderer;

// What one SDL event means to the game: quitting, a press or release of the
// left button, mouse moves and wheel turns (window positions in canvas units from the top, as the
// renderer's logical size gives them), IME composition, typed text, and
// Backspace and Enter while a field is edited.
void DispatchEvent(const SDL_Event& e);

class GameWindow {
 public:
  // True when a window can be opened: the video driver is not forced to one
  // that draws nowhere (SDL_VIDEODRIVER=offscreen or dummy) and an X11 or
  // Wayland display is named.
  static bool DisplayAvailable();

  GameWindow();
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  // Opens the window and adds the loop's input and render hooks.
  bool Open(const std::string& title, std::string* error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }
  // Draws the current frame and writes what the window shows as PNG.
  bool Screenshot(const std::string& path, std::string* error);

  // One pass over the pending SDL events (the input hook).
  void PollEvents();
  // Draws and presents the frame (the render hook).
  void Present();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<CanvasRenderer> canvas_;
  Subscription input_hook_, render_hook_;
  bool text_input_ = false;
};

}  // namespace lantern
