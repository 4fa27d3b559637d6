// The drawable UI controls' common part: a colour and whether taps hit it.
#pragma once

#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace lantern {

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
};

}  // namespace lantern
