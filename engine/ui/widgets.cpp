// Slider, drop-down, scroll area, frame animator and effect registrations and behaviour.

#include <algorithm>
#include <cmath>

#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/time/clock.h"
#include "engine/ui/animator.h"
#include "engine/ui/blocker.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"

namespace lantern {

LANTERN_TYPE(Slider) {
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("interactable", &Slider::interactable);
  t.Field("fillRect", &Slider::fillRect);
  // Bound to the stored member, so a write through this field skips the clamping, rounding and
  // event of SetValue.
  t.Field("value", &Slider::value_);
}

LANTERN_TYPE(Dropdown) {
  t.Field("options", &Dropdown::options);
  t.Field("captionText", &Dropdown::captionText);
  t.Field("template", &Dropdown::template_);
  t.Field("interactable", &Dropdown::interactable);
  t.Field("value", &Dropdown::value_);
}

LANTERN_TYPE(ScrollRect) {
  t.Field("content", &ScrollRect::content);
  t.Field("viewport", &ScrollRect::viewport);
  t.Field("horizontal", &ScrollRect::horizontal);
  t.Field("vertical", &ScrollRect::vertical);
}

LANTERN_TYPE(Outline) {
  t.Field("effectColor", &Outline::effectColor);
  t.Field("effectDistance", &Outline::effectDistance);
}

LANTERN_TYPE(TextGradient) {
  t.Field("top", &TextGradient::top);
  t.Field("bottom", &TextGradient::bottom);
  // A second pair of names for the same two members, so either spelling sets the same colour.
  t.Field("topColor", &TextGradient::top);
  t.Field("bottomColor", &TextGradient::bottom);
}

LANTERN_TYPE(FullScreenBlocker) {
  t.Base<Graphic>();
}

LANTERN_TYPE(HoleBlocker) {
  t.Base<FullScreenBlocker>();
  t.Field("hole", &HoleBlocker::hole);
}

LANTERN_STRUCT(AnimatorState) {
  using S = StructFields<AnimatorState>;
  S::Add("name", &AnimatorState::name);
  S::Add("frames", &AnimatorState::frames);
  S::Add("length", &AnimatorState::length);
  S::Add("speed", &AnimatorState::speed);
  S::Add("loop", &AnimatorState::loop);
  S::Add("next", &AnimatorState::next);
}

LANTERN_TYPE(Animator) {
  t.Field("states", &Animator::states);
  t.Field("defaultState", &Animator::defaultState);
  t.Field("speed", &Animator::speed);
}

// ---- Slider

float Slider::normalizedValue() const {
  // An empty or reversed range gives 0, which also avoids dividing by zero. With 10..20 and a
  // value of 15 the result is 5 / 10 = 0.5.
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.f;
}

void Slider::SetValueWithoutNotify(float v) {
  // NaN compares false with everything and would pass through the clamp unchanged, so it is
  // replaced first.
  if (std::isnan(v)) v = minValue;
  // std::clamp needs its low bound first; sorting the two ends lets minValue be above maxValue.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  value_ = v;
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  // Compares what was stored, not what was asked for: at 1 in a 0..1 range, SetValue(5) stays at 1
  // and stays silent.
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  // The fill stretches by its anchors, from the left edge to the value's share of the parent. A
  // value of 3 in 0..4 puts the right anchor at 0.75.
  if (Object* f = fillRect.get()) {
    f->rect.anchorMin.x = 0;
    f->rect.anchorMax.x = normalizedValue();
  }
}

// ---- Dropdown

void Dropdown::SetValue(int v) {
  int n = int(options.size());
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow; the value is 0 then.
  v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  bool changed = v != value_;
  value_ = v;
  // The caption is updated before the event, so listeners already see the new text. It is also
  // refreshed when the value stays the same.
  RefreshShownValue();
  if (changed) onValueChanged.Invoke(value_);
}

// Resets the choice to 0 without invoking onValueChanged.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  // The value is kept, but the caption may change: after ClearOptions, the first option added
  // becomes the shown one.
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* c = captionText.get()) {
    // The value can lie outside the list, for example while there are no options; the caption is
    // blank then.
    c->text = value_ >= 0 && size_t(value_) < options.size() ? options[size_t(value_)] : std::string();
  }
}

void Dropdown::OnPointerClick() {
  if (interactable && isActiveAndEnabled()) SetExpanded(!expanded);
}

void Dropdown::Awake() {
  RefreshShownValue();
  if (Object* list = template_.get()) list->SetActive(false);
}

void Dropdown::SetExpanded(bool on) {
  expanded = on;
  Object* list = template_.get();
  if (!list) return;
  // Rows are built anew at each opening, so options changed while the list was closed show up.
  if (on) BuildRows();
  list->SetActive(on);
}

void Dropdown::BuildRows() {
  Object* list = template_.get();
  for (auto& r : rows_) {
    if (Object* row = r.get()) Destroy(row);
  }
  rows_.clear();
  if (!list || list->childCount() == 0) return;
  // The first child serves as the pattern: it stays inactive itself and is cloned once per option.
  Object* row = list->GetChild(0);
  row->SetActive(false);
  // Rows stack downwards from the template row's place, one row height apart.
  Vec3 at = row->transform.localPosition;
  float step = RectSize(row).y;
  for (size_t i = 0; i < options.size(); ++i) {
    Object* copy = Instantiate(row, list);
    if (!copy) continue;
    copy->SetName("Option_" + std::to_string(i));
    // Up is positive, so later rows subtract. A pattern at y = -10 with height 30 puts the options
    // at -10, -40, -70.
    copy->transform.localPosition = {at.x, at.y - step * float(i), at.z};
    if (Text* t = copy->GetComponentInChildren<Text>(true)) t->text = options[i];
    // A copy made per pass and captured by value, so each row selects its own option whatever the
    // loop counter does later.
    int index = int(i);
    if (auto* b = copy->GetComponent<Button>())
      b->onClick.AddListener(this, [this, index] { Select(index); });
    copy->SetActive(true);
    rows_.emplace_back(copy);
  }
}

// ---- ScrollRect

static Vec2 SizeOf(const Object* o) {
  Rect r = CanvasRect(o);
  return {r.w, r.h};
}

Vec2 ScrollRect::ScrollRange() const {
  const Object* c = content.get();
  if (!c) return {};
  Vec2 cs = SizeOf(c), vs = SizeOf(viewport.get() ? viewport.get() : gameObject());
  // Content smaller than the window gives 0 on that axis. Content of 300 x 900 in a window of 300
  // x 400 gives a range of (0, 500).
  return {std::max(0.f, cs.x - vs.x), std::max(0.f, cs.y - vs.y)};
}

// The content's offset is kept in its localPosition: y from 0 (top shown) up
// to the range, x from 0 (left shown) down to minus the range.
float ScrollRect::verticalNormalizedPosition() const {
  Vec2 r = ScrollRange();
  // Nothing to scroll counts as being at the top, which is 1 on this axis.
  if (!content || r.y <= 0) return 1;
  // With a range of 500, an offset of 125 reads as 1 - 0.25 = 0.75.
  return 1 - std::clamp(content->transform.localPosition.y / r.y, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  if (!content) return;
  content->transform.localPosition.y = (1 - std::clamp(v, 0.f, 1.f)) * ScrollRange().y;
}

float ScrollRect::horizontalNormalizedPosition() const {
  Vec2 r = ScrollRange();
  if (!content || r.x <= 0) return 0;
  return std::clamp(-content->transform.localPosition.x / r.x, 0.f, 1.f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  if (!content) return;
  // Content moves left to show what is on its right, hence the minus: 0.5 of a range of 200 gives
  // x = -100.
  content->transform.localPosition.x = -std::clamp(v, 0.f, 1.f) * ScrollRange().x;
}

void ScrollRect::ScrollBy(Vec2 delta) {
  Object* c = content.get();
  if (!c) return;
  Vec2 r = ScrollRange();
  // The two axis switches limit this relative scrolling; the normalized setters above move the
  // content regardless of them.
  if (horizontal)
    c->transform.localPosition.x = std::clamp(c->transform.localPosition.x + delta.x, -r.x, 0.f);
  if (vertical) c->transform.localPosition.y = std::clamp(c->transform.localPosition.y + delta.y, 0.f, r.y);
}

// ---- Animator

const AnimatorState* Animator::Find(const std::string& name) const {
  // The first state with the name wins. The pointer leads into `states`, so it must not be kept
  // across a change of that vector.
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::Play(const std::string& name) {
  // An unknown name leaves the current state and its time untouched.
  if (!Find(name)) return false;
  current_ = name;
  // Playing the state that is already current starts it over.
  time_ = 0;
  ShowFrame();
  return true;
}

bool Animator::IsFinished() const {
  const AnimatorState* s = Find(current_);
  // A looping state is never finished, and neither is an unknown one.
  return s && !s->loop && time_ >= s->length;
}

float Animator::CurrentSpeed() const {
  const AnimatorState* s = Find(current_);
  if (!s || IsFinished()) return 0;
  // The state's own speed, without the component's `speed` factor that Step also applies.
  return s->speed;
}

std::string Animator::CurrentFrame() const {
  const AnimatorState* s = Find(current_);
  if (!s || s->frames.empty()) return {};
  size_t n = s->frames.size();
  float len = s->length > 0 ? s->length : 1;
  float t = s->loop ? std::fmod(time_, len) : std::min(time_, len);
  // Four frames over 2 s at time 1.1 give 1.1 / 2 * 4 = 2.2, so frame 2. At the very end the
  // product equals the frame count, and the minimum holds the last frame.
  size_t i = std::min(n - 1, size_t(t / len * float(n)));
  return s->frames[i];
}

void Animator::ShowFrame() {
  std::string f = CurrentFrame();
  if (f.empty()) return;
  if (auto* img = gameObject()->GetComponent<Image>()) img->sprite = f;
}

void Animator::Start() {
  // A Play made before Start keeps its state; the default only fills the gap.
  if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
  Step(float(Clock::Get().DeltaTime()));
}

void Animator::Step(float dt) {
  const AnimatorState* s = Find(current_);
  if (!s || IsFinished()) return;
  time_ += dt * s->speed * speed;
  if (!s->loop && time_ >= s->length) {
    // The time past the end is dropped, not carried over: the next state begins at 0. If `next` is
    // empty or unknown, the state stays finished on its last frame.
    time_ = s->length;
    if (!s->next.empty() && Find(s->next)) {
      Play(s->next);
      return;
    }
  }
  ShowFrame();
}

}  // namespace lantern
