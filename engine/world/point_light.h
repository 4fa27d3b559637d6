// A 2D point light: a glow around the object's world position, brightest at
// the centre and fading to nothing at `outerRadius` (world units), added to
// what the world pass drew below it in sorting order.
#pragma once

#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace lantern {

class PointLight2D : public Component {
 public:
  Color color{1.f, 0.8f, 0.5f, 1.f};
  float intensity = 1;
  float outerRadius = 1;
  int sortingOrder = 0;
};

// How bright a light is at `distance` from its centre, 0..1: a smooth fall
// from 1 at the centre to 0 at the outer radius.
float LightFalloff(float distance, float outerRadius);

}  // namespace lantern
