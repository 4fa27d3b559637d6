// Layout groups that place their active children in a row, a column or a
// grid, and a fitter that sizes an object to its preferred size. Groups lay
// out on every update and on Rebuild (for code that needs positions at once).
#pragma once

#include <functional>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

namespace lantern {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  void Update() override { Rebuild(); }
  // Places the children now.
  virtual void Rebuild() = 0;
  // The size the group needs for its children.
  virtual Vec2 PreferredSize() const = 0;

 protected:
  std::vector<Object*> LaidOutChildren() const;
  // Sets a child's rect to a top-left anchored cell at (x, y) below the top-left corner.
  static void Place(Object* child, float x, float y, float w, float h);
};

// A row (horizontal) or column (vertical) of children.
class LinearLayoutGroup : public LayoutGroup {
 public:
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  void Rebuild() override;
  Vec2 PreferredSize() const override;

 protected:
  explicit LinearLayoutGroup(bool horizontal) : horizontal_(horizontal) {}

 private:
  bool horizontal_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(true) {}
};
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(false) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing2{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  void Rebuild() override;
  Vec2 PreferredSize() const override;

 private:
  int Columns(size_t n) const;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained, verticalFit = FitMode::Unconstrained;
  void Update() override { Fit(); }
  void Fit();
};

// The preferred size of an object: its layout group's, else its text's
// measured size, else its rect size.
Vec2 PreferredSize(const Object* o);
// Measures a text for layout: set by the renderer (real glyph metrics);
// without it a text is estimated from its size and character count.
inline std::function<Vec2(const Text&, float max_width)> measureText;

}  // namespace lantern

LANTERN_STRUCT_DECLARE(lantern::Padding)
