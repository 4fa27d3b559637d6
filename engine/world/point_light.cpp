/*
 * Registers the light's fields and computes its fading.
 */
#include "engine/world/point_light.h"

#include <algorithm>

#include "engine/scene/registry.h"

namespace lantern {

LANTERN_TYPE(PointLight2D) {
  t.Field("color", &PointLight2D::color);
  t.Field("intensity", &PointLight2D::intensity);
  t.Field("outerRadius", &PointLight2D::outerRadius);
  t.Field("sortingOrder", &PointLight2D::sortingOrder);
}

float LightFalloff(float distance, float outerRadius) {
  // Written as a negation so that a NaN radius gives 0 too.
  if (!(outerRadius > 0)) return 0;
  float t = std::clamp(1.f - distance / outerRadius, 0.f, 1.f);
  // Half way out, 0.5 squared gives 0.25.
  return t * t;
}

}  // namespace lantern
