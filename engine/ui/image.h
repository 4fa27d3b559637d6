// A UI picture: a sprite by name (bundle sprites and atlas entries are
// resolved by the renderer through the asset layer), tinted by its colour.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace lantern {

class Image : public Graphic {
 public:
  std::string sprite;
};

}  // namespace lantern
