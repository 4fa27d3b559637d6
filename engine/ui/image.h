// A UI picture: a sprite by name (bundle sprites and atlas entries are
// resolved by the renderer through the asset layer), tinted by its colour,
// shown from the left up to `fillAmount` of its width (progress bars).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace lantern {

class Image : public Graphic {
 public:
  std::string sprite;
  float fillAmount = 1;
};

}  // namespace lantern
