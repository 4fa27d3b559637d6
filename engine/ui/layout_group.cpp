// Row, column and grid layout of children, and fitting an object to its
// preferred size.

#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/registry.h"
#include "engine/ui/layout.h"
#include "engine/ui/utf8.h"

namespace lantern {

// Sizes are gathered from the children upwards, cells are handed out downwards. PreferredSize asks
// an object's layout group, which may ask its children in turn; Rebuild divides the group's own
// rectangle into cells, and Place writes each cell into a child's rect. Place leaves coinciding
// anchors, so the next pass reads the written size back through ChildSize: the children's rects
// are the state carried between passes. ContentSizeFitter instead writes a preferred size into its
// own object's rect.
LANTERN_STRUCT(Padding) {
  using S = StructFields<Padding>;
  S::Add("left", &Padding::left);
  S::Add("right", &Padding::right);
  S::Add("top", &Padding::top);
  S::Add("bottom", &Padding::bottom);
}

LANTERN_TYPE(LayoutGroup) {
  t.Field("padding", &LayoutGroup::padding);
  t.Field("spacing", &LayoutGroup::spacing);
  t.Field("childAlignment", &LayoutGroup::childAlignment);
}
LANTERN_TYPE(LinearLayoutGroup) {
  t.Base<LayoutGroup>();
  t.Field("childControlWidth", &LinearLayoutGroup::childControlWidth);
  t.Field("childControlHeight", &LinearLayoutGroup::childControlHeight);
  t.Field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth);
  t.Field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
}
LANTERN_TYPE(HorizontalLayoutGroup) {
  t.Base<LinearLayoutGroup>();
}
LANTERN_TYPE(VerticalLayoutGroup) {
  t.Base<LinearLayoutGroup>();
}
LANTERN_TYPE(GridLayoutGroup) {
  t.Base<LayoutGroup>();
  t.Field("cellSize", &GridLayoutGroup::cellSize);
  t.Field("spacing2", &GridLayoutGroup::spacing2);
  t.Field("constraint", &GridLayoutGroup::constraint);
  t.Field("constraintCount", &GridLayoutGroup::constraintCount);
}
LANTERN_TYPE(ContentSizeFitter) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
  t.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

namespace {

// Coinciding anchors add no stretch, so sizeDelta already is the size; only stretched anchors need
// the walk up the parents that RectSize makes.
Vec2 ChildSize(const Object* c) {
  if (c->rect.anchorMin == c->rect.anchorMax) return c->rect.sizeDelta;
  return RectSize(c);
}

// 0, 0.5 or 1 along x and y (y measured downwards from the top).
Vec2 AlignFactor(TextAnchor a) {
  // Relies on the enum counting row by row, three to a row: value 5 gives 5 % 3 = 2, so x = 1, and
  // 5 / 3 = 1, so y = 0.5.
  int i = int(a);
  return {float(i % 3) / 2.f, float(i / 3) / 2.f};  // NOLINT(bugprone-integer-division): the row
}

}  // namespace

std::vector<Object*> LayoutGroup::LaidOutChildren() const {
  std::vector<Object*> out;
  for (auto& c : gameObject()->children())
    if (c->activeSelf() && !c->pendingDestroy()) out.push_back(c.get());
  return out;
}

void LayoutGroup::Place(Object* child, float x, float y, float w, float h) {
  RectTransform& r = child->rect;
  r.enabled = true;
  r.anchorMin = r.anchorMax = {0, 1};
  // Keep the child's pivot: its position is the pivot's place in the cell.
  child->transform.localPosition.x = x + w * r.pivot.x;
  // The anchor is the parent's top edge and canvas y points up, hence the minus: y = 10, h = 40
  // and pivot.y = 0.5 put the pivot at -30 and the cell's top at -10.
  child->transform.localPosition.y = -(y + h * (1 - r.pivot.y));
  r.sizeDelta = {w, h};
}

Vec2 LinearLayoutGroup::PreferredSize() const {
  float main = 0, cross = 0;
  auto kids = LaidOutChildren();
  for (Object* c : kids) {
    Vec2 s = childControlWidth || childControlHeight ? lantern::PreferredSize(c) : ChildSize(c);
    main += horizontal_ ? s.x : s.y;
    cross = std::max(cross, horizontal_ ? s.y : s.x);
  }
  // The size check matters because size() - 1 is unsigned and would wrap to a huge number for no
  // children.
  if (kids.size() > 1) main += spacing * float(kids.size() - 1);
  if (horizontal_) return {main + padding.left + padding.right, cross + padding.top + padding.bottom};
  return {cross + padding.left + padding.right, main + padding.top + padding.bottom};
}

void LinearLayoutGroup::Rebuild() {
  auto kids = LaidOutChildren();
  Vec2 own = RectSize(gameObject());
  float inner_w = own.x - padding.left - padding.right, inner_h = own.y - padding.top - padding.bottom;
  std::vector<Vec2> sizes;
  float total = 0;
  for (Object* c : kids) {
    Vec2 s = ChildSize(c);
    Vec2 pref = lantern::PreferredSize(c);
    if (childControlWidth) s.x = pref.x;
    if (childControlHeight) s.y = pref.y;
    // Expansion across the main axis replaces the size, even a controlled one; expansion along it
    // must wait until the total is known.
    if (horizontal_ ? childForceExpandHeight : childForceExpandWidth)
      (horizontal_ ? s.y : s.x) = horizontal_ ? inner_h : inner_w;
    sizes.push_back(s);
    total += horizontal_ ? s.x : s.y;
  }
  if (!kids.empty()) total += spacing * float(kids.size() - 1);
  float free_main = (horizontal_ ? inner_w : inner_h) - total;
  float extra = 0;
  // Spare room is split evenly, then zeroed so that alignment shifts nothing. With 300 inside, no
  // padding, two children of 100 and spacing 20, the total is 220, so each grows by 40 to 140 and
  // they start at 0 and 160.
  if ((horizontal_ ? childForceExpandWidth : childForceExpandHeight) && !kids.empty() && free_main > 0) {
    extra = free_main / float(kids.size());
    free_main = 0;
  }
  Vec2 align = AlignFactor(childAlignment);
  // When the children overflow, the clamp keeps the first at the padding edge and the excess runs
  // past the far end.
  float pos = (horizontal_ ? padding.left : padding.top) +
              std::max(0.f, free_main) * (horizontal_ ? align.x : align.y);
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 s = sizes[i];
    (horizontal_ ? s.x : s.y) += extra;
    if (horizontal_) {
      float y = padding.top + (inner_h - s.y) * align.y;
      Place(kids[i], pos, y, s.x, s.y);
      pos += s.x + spacing;
    } else {
      float x = padding.left + (inner_w - s.x) * align.x;
      Place(kids[i], x, pos, s.x, s.y);
      pos += s.y + spacing;
    }
  }
}

int GridLayoutGroup::Columns(size_t n) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == Constraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    return std::max(1, int((n + size_t(rows) - 1) / size_t(rows)));
  }
  float w = RectSize(gameObject()).x - padding.left - padding.right;
  // A row of k cells has only k - 1 gaps, so one gap is added to the width first: 320 wide with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3. A narrower group still gets one column.
  return std::max(1, int(std::floor((w + spacing2.x) / (cellSize.x + spacing2.x))));
}

Vec2 GridLayoutGroup::PreferredSize() const {
  size_t n = LaidOutChildren().size();
  int cols = Columns(n);
  int rows = n == 0 ? 0 : int((n + size_t(cols) - 1) / size_t(cols));
  // Only filled columns count: two children under a fixed count of four ask for two cells of
  // width.
  int used_cols = std::min<int>(cols, int(n));
  auto span = [](int k, float cell, float gap) {
    return k <= 0 ? 0.f : float(k) * cell + float(k - 1) * gap;
  };
  return {span(used_cols, cellSize.x, spacing2.x) + padding.left + padding.right,
          span(rows, cellSize.y, spacing2.y) + padding.top + padding.bottom};
}

void GridLayoutGroup::Rebuild() {
  auto kids = LaidOutChildren();
  int cols = Columns(kids.size());
  for (size_t i = 0; i < kids.size(); ++i) {
    int c = int(i) % cols, r = int(i) / cols;
    Place(kids[i], padding.left + float(c) * (cellSize.x + spacing2.x),
          padding.top + float(r) * (cellSize.y + spacing2.y), cellSize.x, cellSize.y);
  }
}

Vec2 PreferredSize(const Object* o) {
  if (!o) return {};
  if (auto* g = o->GetComponent<LayoutGroup>()) return g->PreferredSize();
  if (auto* t = o->GetComponent<Text>()) {
    if (measureText) return measureText(*t, RectSize(o).x);
    std::string plain = t->PlainText();
    size_t lines = 1, longest = 0, cur = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == '\n') {
        ++lines;
        cur = 0;
      } else if (Utf8IsLead(static_cast<unsigned char>(plain[i]))) {
        longest = std::max(longest, ++cur);
      }
    }
    // For example, "Hello" above "you" at font size 20 gives 5 * 20 * 0.55 = 55 wide and 2 * 20 *
    // 1.2 = 48 high. An empty text still takes one line's height.
    return {float(longest) * float(t->fontSize) * 0.55f, float(lines) * float(t->fontSize) * 1.2f};
  }
  return ChildSize(o);
}

void ContentSizeFitter::Fit() {
  Object* o = gameObject();
  if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
  Vec2 pref = PreferredSize(o);
  // Must come before the RectSize calls below, which return the parent's size while the rect is
  // off.
  o->rect.enabled = true;
  // RectSize minus sizeDelta is the part the anchors stretch, so taking it off leaves the needed
  // sizeDelta: a stretch of 300 and a preferred width of 100 give -200.
  if (horizontalFit != FitMode::Unconstrained)
    o->rect.sizeDelta.x = pref.x - (RectSize(o).x - o->rect.sizeDelta.x);
  if (verticalFit != FitMode::Unconstrained)
    o->rect.sizeDelta.y = pref.y - (RectSize(o).y - o->rect.sizeDelta.y);
}

}  // namespace lantern
