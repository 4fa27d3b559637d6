// Registration of the text gradient.
#include "engine/ui/text_gradient.h"

#include "engine/scene/registry.h"

namespace lantern {

LANTERN_REGISTER(TextGradient) {
  t.Field("top", &TextGradient::top);
  t.Field("bottom", &TextGradient::bottom);
}

}  // namespace lantern
