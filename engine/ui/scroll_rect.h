// A scroll area: a content object moved inside a viewport. Positions are
// normalised: vertical 1 is the top, horizontal 0 the left.
#pragma once

#include "engine/scene/object.h"

namespace lantern {

class ScrollRect : public Component {
 public:
  Ref<Object> content;
  Ref<Object> viewport;  // the object's own rectangle when unset
  bool horizontal = false, vertical = true;

  // How far the content can move along each axis (content minus viewport size, at least 0).
  Vec2 ScrollRange() const;
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  void ScrollToTop() { SetVerticalNormalizedPosition(1); }
  // Moves the content by a drag of `delta` canvas units, kept in range.
  void ScrollBy(Vec2 delta);
};

}  // namespace lantern
