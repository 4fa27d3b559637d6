// The house lamps' living light, for as long as their object exists:
// `RamdomLightScale` breathes the object's scale between random factors and
// 1; `RandomLightRadius` lets a point light's outer radius wander between its
// base radius + RadiusPlusMin and + RadiusPlusMax (it never returns to the
// base itself).
#pragma once

#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/world/point_light.h"

class RamdomLightScale : public lantern::Component {
 public:
  float Duration = 0.5f, ScaleMin = 0.8f, ScaleMax = 1.2f, DelayMin = 0.1f, DelayMax = 0.3f;
  void Start() override { Grow(); }

 private:
  void Grow();
  void Shrink();
};

class RandomLightRadius : public lantern::Component {
 public:
  lantern::Ref<lantern::PointLight2D> Light;
  float Radius = 0, RamdomRadius = 0;
  float Duration = 0.5f, RadiusPlusMin = 0.3f, RadiusPlusMax = 0.6f, DelayMin = 0.1f, DelayMax = 0.3f;
  void Start() override;
  // Starts the next wander from where the radius is now.
  void Cycle();
  // The tween of the current cycle (tests read its timing).
  lantern::TweenPtr current;
};
