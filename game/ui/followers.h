// Screen-space followers and an ordering helper: `FollowTarget` keeps its UI
// object on the screen point of a world object; `SetMeFirst` keeps its object
// the first child of its parent, drawn behind its siblings; `GetDotPos`
// collects the positions of an object and everything below it (walk paths).
#pragma once

#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/object.h"

class FollowTarget : public lantern::Component {
 public:
  lantern::Ref<lantern::Object> Target;
  // Nothing while the target is absent or gone.
  void FixedUpdate() override;
};

class SetMeFirst : public lantern::Component {
 public:
  void FixedUpdate() override;
};

class GetDotPos : public lantern::Component {
 public:
  std::vector<lantern::Vec2> pos;
  void Reset();
};
