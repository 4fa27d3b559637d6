/*
 * Puts the UI components and the plain structs stored in them, Padding and AnimatorState, into the
 * type registry from a single function. The extern lines name registration code defined next to
 * the behaviour, such as the Slider's in widgets.cpp, and RegisterUiTypes then adds each one under
 * the same name. A new UI type therefore needs a line in both lists as well as its own definition.
 */
#include "engine/ui/ui_types.h"

#include "engine/scene/registry.h"
#include "engine/ui/animator.h"
#include "engine/ui/blocker.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace lantern {

LANTERN_TYPE_EXTERN(Graphic)
LANTERN_TYPE_EXTERN(Text)
LANTERN_TYPE_EXTERN(Image)
LANTERN_TYPE_EXTERN(Button)
LANTERN_TYPE_EXTERN(CanvasGroup)
LANTERN_TYPE_EXTERN(InputField)
LANTERN_STRUCT_EXTERN(Padding)
LANTERN_TYPE_EXTERN(LayoutGroup)
LANTERN_TYPE_EXTERN(LinearLayoutGroup)
LANTERN_TYPE_EXTERN(HorizontalLayoutGroup)
LANTERN_TYPE_EXTERN(VerticalLayoutGroup)
LANTERN_TYPE_EXTERN(GridLayoutGroup)
LANTERN_TYPE_EXTERN(ContentSizeFitter)
LANTERN_TYPE_EXTERN(RectMask)
LANTERN_STRUCT_EXTERN(AnimatorState)
LANTERN_TYPE_EXTERN(Slider)
LANTERN_TYPE_EXTERN(Dropdown)
LANTERN_TYPE_EXTERN(ScrollRect)
LANTERN_TYPE_EXTERN(Outline)
LANTERN_TYPE_EXTERN(TextGradient)
LANTERN_TYPE_EXTERN(FullScreenBlocker)
LANTERN_TYPE_EXTERN(HoleBlocker)
LANTERN_TYPE_EXTERN(Animator)

void RegisterUiTypes() {
  // The initializer of a function-local static runs on the first call, and C++ makes concurrent
  // first callers wait until it has finished. Later calls find it done and add nothing twice. The
  // lambda returns true just so that the static has a value to hold.
  static const bool once = [] {
    LANTERN_ADD_TYPE(Graphic);
    LANTERN_ADD_TYPE(Text);
    LANTERN_ADD_TYPE(Image);
    LANTERN_ADD_TYPE(Button);
    LANTERN_ADD_TYPE(CanvasGroup);
    LANTERN_ADD_TYPE(InputField);
    LANTERN_ADD_STRUCT(Padding);
    LANTERN_ADD_TYPE(LayoutGroup);
    LANTERN_ADD_TYPE(LinearLayoutGroup);
    LANTERN_ADD_TYPE(HorizontalLayoutGroup);
    LANTERN_ADD_TYPE(VerticalLayoutGroup);
    LANTERN_ADD_TYPE(GridLayoutGroup);
    LANTERN_ADD_TYPE(ContentSizeFitter);
    LANTERN_ADD_TYPE(RectMask);
    LANTERN_ADD_STRUCT(AnimatorState);
    LANTERN_ADD_TYPE(Slider);
    LANTERN_ADD_TYPE(Dropdown);
    LANTERN_ADD_TYPE(ScrollRect);
    LANTERN_ADD_TYPE(Outline);
    LANTERN_ADD_TYPE(TextGradient);
    LANTERN_ADD_TYPE(FullScreenBlocker);
    LANTERN_ADD_TYPE(HoleBlocker);
    LANTERN_ADD_TYPE(Animator);
    return true;
  }();
  (void)once;
}

}  // namespace lantern
