/*
 * Runs two endless cycles that start in each component's Start and keep themselves going, since
 * the completion of one tween starts the next. The scale cycle alternates between Grow and Shrink.
 * The radius cycle calls Cycle again and draws a new offset, delay and duration for each step.
 */
#include "game/ui/living_lights.h"

#include <cmath>

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/util/rand_tool.h"

LANTERN_TYPE(RamdomLightScale) {
  t.Field("Duration", &RamdomLightScale::Duration);
  t.Field("ScaleMin", &RamdomLightScale::ScaleMin);
  t.Field("ScaleMax", &RamdomLightScale::ScaleMax);
  t.Field("DelayMin", &RamdomLightScale::DelayMin);
  t.Field("DelayMax", &RamdomLightScale::DelayMax);
}

LANTERN_TYPE(RandomLightRadius) {
  t.Field("Light", &RandomLightRadius::Light);
  t.Field("Radius", &RandomLightRadius::Radius);
  t.Field("Duration", &RandomLightRadius::Duration);
  t.Field("RadiusPlusMin", &RandomLightRadius::RadiusPlusMin);
  t.Field("RadiusPlusMax", &RandomLightRadius::RadiusPlusMax);
  t.Field("DelayMin", &RandomLightRadius::DelayMin);
  t.Field("DelayMax", &RandomLightRadius::DelayMax);
}

// The tweens are bound to the object, so the cycles end with it; the
// callbacks reach the component through a reference that reads none then.

void RamdomLightScale::Grow() {
  lantern::Ref<RamdomLightScale> self(this);
  lantern::tween::Scale(gameObject(), RandTool::Effects::NextFloat(ScaleMin, ScaleMax), Duration)
      ->OnComplete([self] {
        if (auto* s = self.get()) s->Shrink();
      });
}

// The random pause comes before the way back to 1, so the object rests at the drawn size, while
// Grow follows without a delay.
void RamdomLightScale::Shrink() {
  lantern::Ref<RamdomLightScale> self(this);
  lantern::tween::Scale(gameObject(), 1.f, Duration)
      ->SetDelay(RandTool::Effects::NextFloat(DelayMin, DelayMax))
      .OnComplete([self] {
        if (auto* s = self.get()) s->Grow();
      });
}

void RandomLightRadius::Start() {
  // With a light set, its radius at start replaces the registered value. It is read once, because
  // Cycle then changes outerRadius and a later reading would no longer be the base.
  if (auto* l = Light.get()) Radius = l->outerRadius;
  Cycle();
}

void RandomLightRadius::Cycle() {
  auto* l = Light.get();
  if (!l) return;
  RamdomRadius = RandTool::Effects::NextFloat(RadiusPlusMin, RadiusPlusMax);
  // The target is counted from the base and not from the present radius, so the offsets do not add
  // up over time.
  float to = Radius + RamdomRadius;
  // Longer ways take longer, by half a second per unit: from 3.3 to 3.6 with a Duration of 0.5
  // gives 0.5 + 0.3 * 0.5 = 0.65 seconds.
  float seconds = Duration + std::abs(l->outerRadius - to) * 0.5f;
  lantern::Ref<lantern::PointLight2D> light(l);
  lantern::Ref<RandomLightRadius> self(this);
  current = lantern::tween::To(
      l, [light] { return light.get() ? light->outerRadius : 0.f; },
      [light](float v) {
        if (auto* x = light.get()) x->outerRadius = v;
      },
      to, seconds);
  current->SetDelay(RandTool::Effects::NextFloat(DelayMin, DelayMax)).OnComplete([self] {
    if (auto* s = self.get()) s->Cycle();
  });
}
