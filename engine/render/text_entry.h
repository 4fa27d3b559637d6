// Text typed on the keyboard (IME included) for the focused input field: the
// window feeds typed text, Backspace and Enter here, and the renderer shows
// the IME's composition after the field's text.
#pragma once

#include <string>

namespace lantern::render {

struct TextEntry {
  static void Type(const std::string& utf8);
  // Removes the last character (not byte) of the field's text.
  static void Backspace();
  static void Submit();
  // The IME's text being composed, shown after the field's text.
  static inline std::string composition;
};

}  // namespace lantern::render
