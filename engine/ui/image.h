// A UI picture: a sprite by name (bundle sprites and atlas entries are
// resolved by the renderer through the asset layer), tinted by its colour,
// shown from the left up to `fillAmount` of its width (progress bars). With
// a `border` (sprite pixels) it is drawn sliced: the corners keep their size,
// the edges stretch along and the middle both ways, so one frame picture
// serves popups of every size.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace lantern {

class Image : public Graphic {
 public:
  std::string sprite;
  float fillAmount = 1;
  float border = 0;
};

}  // namespace lantern
