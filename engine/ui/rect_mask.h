// A rectangular clipping mask: the children of its object are drawn, and
// take taps, only inside its rectangle.
#pragma once

#include "engine/scene/object.h"

namespace lantern {

class RectMask : public Component {};

}  // namespace lantern
