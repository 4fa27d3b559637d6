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

// The alpha that the enabled groups on `o` and above it multiply together.
float GroupAlpha(const Object* o);
// False when an enabled group on `o` or above it turns interaction off.
bool InteractableInHierarchy(const Object* o);
// False when an enabled group on `o` or above it lets taps through.
bool BlocksRaycastsInHierarchy(const Object* o);

}  // namespace lantern
