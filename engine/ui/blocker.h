// Blockers: while its object is shown a full-screen blocker takes every tap,
// whatever its rectangle (the input-blocking panel, the loading cover). A
// hole blocker takes every tap outside one rectangle, its hole: a tap inside
// goes on to whatever lies below, UI or world (a spotlight that lets the
// player tap only what it points at).
#pragma once

#include "engine/scene/math.h"
#include "engine/ui/graphic.h"

namespace lantern {

class FullScreenBlocker : public Graphic {
 public:
  FullScreenBlocker() { color = Color::Clear(); }
  // Whether a tap at this canvas point stops here.
  virtual bool BlocksAt(Vec2 canvas_point) const;
};

class HoleBlocker : public FullScreenBlocker {
 public:
  Ref<Object> hole;  // the rectangle taps pass through; none: blocks everything
  bool BlocksAt(Vec2 canvas_point) const override;
};

}  // namespace lantern
