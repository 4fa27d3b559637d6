/*
 * Maps a tween's progress to eased progress, clamping input outside 0..1 so that each curve starts
 * at exactly 0 and ends at exactly 1.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace lantern {

float Evaluate(Ease e, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float u = 1 - t;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - u * u;
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - u * u * u * u;
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
    // Overshoots before settling: at t = 0.5, v is -0.5 and the result is about 1.088, so appliers
    // must accept values above 1.
    case Ease::OutBack: {
      const float s = 1.70158f;
      float v = t - 1;
      return v * v * ((s + 1) * v + s) + 1;
    }
  }
  return t;
}

}  // namespace lantern
