// Registration of the drawing effects on UI objects (clipping, gradients).
#include "engine/scene/registry.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text_gradient.h"

namespace lantern {

LANTERN_REGISTER(RectMask) {}

LANTERN_REGISTER(TextGradient) {
  t.Field("top", &TextGradient::top);
  t.Field("bottom", &TextGradient::bottom);
}

}  // namespace lantern
