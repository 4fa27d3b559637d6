// Drawing effects a renderer applies to a UI graphic on the same object: an
// outline and a vertex-colour hook (gradients tint each vertex by height).
#pragma once

#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace lantern {

class Outline : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
};

// Base of mesh effects that recolour vertices. `y01` is the vertex height
// inside the graphic's rectangle (0 bottom, 1 top).
class VertexColorEffect : public Component {
 public:
  virtual Color ModifyVertex(Color base, float y01) const { return base; }
};

// The colour of a vertex of `g`'s object after its enabled vertex effects.
Color VertexColor(const Object* o, Color base, float y01);

}  // namespace lantern
