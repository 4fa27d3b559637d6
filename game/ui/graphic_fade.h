// Fades of a UI graphic as timed sequences (linear in game time), for the
// screens that pulse or fade in a picture before the tween layer serves them.
#pragma once

#include "engine/scene/ref.h"
#include "engine/sequence/task.h"
#include "engine/ui/graphic.h"

namespace GraphicFade {

// Moves the graphic's alpha to `alpha` over `seconds`; ends early when the
// graphic is destroyed.
lantern::Task FadeTo(lantern::Ref<lantern::Graphic> g, float alpha, float seconds);

// Forever: wait `delay`, fade out over `half`, fade back in over `half`.
lantern::Task Pulse(lantern::Ref<lantern::Graphic> g, float delay, float half);

}  // namespace GraphicFade
