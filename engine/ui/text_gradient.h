// A vertical colour gradient over a text: the top of the text is tinted with
// `top`, the bottom with `bottom`, blending between.
#pragma once

#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace lantern {

class TextGradient : public Component {
 public:
  Color top = Color::White();
  Color bottom = Color::White();
};

}  // namespace lantern
