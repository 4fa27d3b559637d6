// Hit testing and pointer input of the window: which object a press at a
// canvas point reaches (the topmost UI graphic that takes taps, else the
// front-most world sprite that has a pointer handler), and press, release and
// click sent to its handlers. The hit test and the pointer path are each one
// replaceable function, so the UI layer can put its own in place.
#pragma once

#include <functional>

#include "engine/scene/object.h"
#include "engine/ui/layout.h"
#include "engine/world/sprite_renderer.h"

namespace lantern::render {

// The object a tap at `p` (canvas coordinates, y up) hits, or null.
Object* DefaultHitTest(Vec2 p);
inline std::function<Object*(Vec2)> HitTest = DefaultHitTest;

// The rectangle a drawing of `o` is clipped to by the masks above it, or
// false when the masks leave nothing of it.
bool ClipOf(const Object* o, Rect* clip, bool* clipped);
// The alpha that the alpha groups on `o` and above it multiply together.
float GroupAlpha(const Object* o);
// Where a world sprite lies on the canvas: its picture's size (or `size`
// without one) at the object's world position, scaled.
Rect SpriteCanvasRect(const Object* o, const SpriteRenderer& s);
// The object that takes the pointer events of a hit: the hit object or the
// nearest one above it with an enabled pointer handler.
Object* PointerTarget(Object* hit);

// The mouse (or first touch) on the canvas.
class PointerInput {
 public:
  static PointerInput& Get();
  void Down(Vec2 p);
  void Up(Vec2 p);
  bool isDown() const { return down_; }
  long downFrame() const { return down_frame_; }
  Vec2 position() const { return pos_; }

 private:
  bool down_ = false;
  long down_frame_ = -1;
  Vec2 pos_;
  Ref<Object> pressed_;
};

// Where the window sends presses and releases (canvas point, y up); by
// default to PointerInput.
void DefaultPointerEvent(bool down, Vec2 p);
inline std::function<void(bool down, Vec2 p)> PointerEvent = DefaultPointerEvent;

// Text typed on the keyboard (IME included) for the focused input field.
struct TextEntry {
  static void Type(const std::string& utf8);
  static void Backspace();
  static void Submit();
  // The IME's text being composed, shown after the field's text.
  static inline std::string composition;
};

// Removes the last UTF-8 character of a text.
std::string Utf8DropLast(const std::string& s);

}  // namespace lantern::render
