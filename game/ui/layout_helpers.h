// Layout helpers: `SafeArea` keeps a panel clear of notches by moving it
// in by half the unsafe margin (insets are taken as equal on both sides);
// `LinkParentSizeFitter` fits its object to its content and gives the parent
// the same size along each fitted axis.
#pragma once

#include <string>

#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"

class SafeArea : public lantern::Component {
 public:
  bool isFixHight = false, isFixWidth = false;
  void Start() override;
  void FixHight();
  void FixWidth();
};

class LinkParentSizeFitter : public lantern::ContentSizeFitter {
 public:
  void Update() override { FitParent(); }
  // Fits this object, then its parent; a parent already of that size is
  // left untouched, so two fitters never chase each other.
  void FitParent();
};

// Keeps a one-line text (a name the player chose) inside its rect: the font
// steps down to `minScale` of the template's size, and what still does not
// fit is cut with "…". It starts from `baseSize` (the template's size), so a
// shorter text later grows back.
void FitTextToWidth(lantern::Text& text, int baseSize, float minScale = 0.6f);
// The same for a text wrapped into lines at its rect's width (a title in a
// narrow cell): the font steps down until the lines fit the rect's height.
void FitTextToRect(lantern::Text& text, int baseSize, float minScale = 0.6f);
// Shows `s` in a wrapped text fitted to its rect. `baseSize` keeps the
// template's size from the first call (0 before it), so each later string is
// fitted from that size again.
void SetTextInRect(lantern::Text& text, const std::string& s, int& baseSize);
// Shows `s` in a text field that may be missing from its document.
inline void SetText(const lantern::Ref<lantern::Text>& t, const std::string& s) {
  if (lantern::Text* x = t.get()) x->text = s;
}
