// A full-screen blocker: while its object is shown it takes every tap,
// whatever its rectangle (the input-blocking panel, the loading cover).
#pragma once

#include "engine/ui/graphic.h"

namespace lantern {

class FullScreenBlocker : public Graphic {
 public:
  FullScreenBlocker() { color = Color::Clear(); }
};

}  // namespace lantern
