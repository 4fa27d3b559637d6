// Easing curves of tweens: progress 0..1 in, eased progress out.
#pragma once

namespace lantern {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  OutBack
};

float Evaluate(Ease ease, float t);

}  // namespace lantern
