// Registration of the rectangular clipping mask.
#include "engine/ui/rect_mask.h"

#include "engine/scene/registry.h"

namespace lantern {

LANTERN_REGISTER(RectMask) {}

}  // namespace lantern
