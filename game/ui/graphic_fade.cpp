/*
 * Coroutines that step a graphic's alpha once per frame, checking after each wait that the graphic
 * still exists.
 */
#include "game/ui/graphic_fade.h"

#include <algorithm>

#include "engine/time/clock.h"

namespace GraphicFade {

lantern::Task FadeTo(lantern::Ref<lantern::Graphic> g, float alpha, float seconds) {
  if (!g) co_return;
  float from = g->color.a;
  double start = lantern::Clock::Get().GameTime();
  while (g) {
    // Zero or negative seconds count as finished, which avoids the division and sets the final
    // alpha at once.
    double t = seconds > 0 ? (lantern::Clock::Get().GameTime() - start) / seconds : 1.0;
    t = std::clamp(t, 0.0, 1.0);
    g->color.a = float(from + (alpha - from) * t);
    if (t >= 1.0) break;
    co_await lantern::NextFrame();
  }
}

lantern::Task Pulse(lantern::Ref<lantern::Graphic> g, float delay, float half) {
  while (g) {
    co_await lantern::WaitSeconds(delay);
    co_await FadeTo(g, 0, half);
    co_await FadeTo(g, 1, half);
  }
}

}  // namespace GraphicFade
