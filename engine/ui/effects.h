// Drawing effects the renderer applies to a text on the same object: an
// outline in `effectColor` around the glyphs, offset by `effectDistance`, and
// vertex-colour effects that tint the text by height (the text gradient).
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
// of what the graphic draws (0 bottom, 1 top).
class VertexColorEffect : public Component {
 public:
  virtual Color ModifyVertex(Color base, float y01) const { return base; }
};

// A vertical colour gradient over a text: the top is tinted with `top`, the
// bottom with `bottom`, blending between; a text one pixel high takes the
// bottom colour. Documents may name the colours `topColor` and `bottomColor`.
class TextGradient : public VertexColorEffect {
 public:
  Color top = Color::White();
  Color bottom = Color::Black();
  Color ModifyVertex(Color base, float y01) const override;
};

// The colour of a vertex of `o` after its enabled vertex effects.
Color VertexColor(const Object* o, Color base, float y01);

}  // namespace lantern
