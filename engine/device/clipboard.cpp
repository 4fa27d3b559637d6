#include "engine/device/clipboard.h"

#include <SDL.h>

namespace lantern::device {

namespace {

// Uses SDL's clipboard when SDL video is initialised and it takes the text;
// the in-memory copy is always kept as well, for drivers without a clipboard.
class SystemClipboard : public Clipboard {
 public:
  void SetText(std::string_view text) override {
    memory_.assign(text);
    system_ = SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(memory_.c_str()) == 0;
  }
  std::string GetText() override {
    if (system_ && SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
      if (char* t = SDL_GetClipboardText()) {
        std::string s(t);
        SDL_free(t);
        return s;
      }
    }
    return memory_;
  }

 private:
  std::string memory_;
  bool system_ = false;
};

}  // namespace

Clipboard& GetClipboard() {
  static SystemClipboard clipboard;
  return clipboard;
}

}  // namespace lantern::device
