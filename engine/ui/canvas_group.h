// An alpha group: multiplies the alpha of everything below it, and can turn
// off interaction and tap blocking for the whole subtree.
#pragma once

#include "engine/scene/object.h"

namespace lantern {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace lantern
