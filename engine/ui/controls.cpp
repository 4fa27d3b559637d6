// Registration and behaviour of the basic UI controls.

#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/enabled.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace lantern {

LANTERN_TYPE(Graphic) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

LANTERN_TYPE(Text) {
  t.Base<Graphic>();
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("richText", &Text::richText);
  t.Field("visibleCharacters", &Text::visibleCharacters);
}

LANTERN_TYPE(Image) {
  t.Base<Graphic>();
  t.Field("sprite", &Image::sprite);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("border", &Image::border);
}

// `pressed` is not registered, since the pointer calls set it at run time.
LANTERN_TYPE(Button) {
  t.Field("interactable", &Button::interactable);
  t.Field("onClick", &Button::onClick);
}

LANTERN_TYPE(CanvasGroup) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

LANTERN_TYPE(InputField) {
  t.Field("textComponent", &InputField::textComponent);
  t.Field("characterLimit", &InputField::characterLimit);
  t.Field("interactable", &InputField::interactable);
  t.Field("masked", &InputField::masked);
}

namespace {
// Whether every enabled group on `o` and above it passes `ok`.
template <class Ok>
bool AllGroups(const Object* o, Ok ok) {
  for (; o; o = o->parent()) {
    bool pass = true;
    // The callback cannot break out of the walk, so `pass` remembers a failure and keeps later
    // groups from undoing it.
    ForEachEnabled<CanvasGroup>(o, [&](const CanvasGroup& g) { pass = pass && ok(g); });
    if (!pass) return false;
  }
  return true;
}
}  // namespace

float GroupAlpha(const Object* o) {
  float a = 1;
  // Two nested groups of 0.5 give 0.25, and no groups give 1.
  for (; o; o = o->parent()) ForEachEnabled<CanvasGroup>(o, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool InteractableInHierarchy(const Object* o) {
  return AllGroups(o, [](const CanvasGroup& g) { return g.interactable; });
}

bool BlocksRaycastsInHierarchy(const Object* o) {
  return AllGroups(o, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool Button::IsUsable() const {
  return interactable && isActiveAndEnabled() && InteractableInHierarchy(gameObject());
}

void Button::OnPointerDown() {
  if (IsUsable()) pressed = true;
}
void Button::OnPointerUp() {
  // Cleared without a usability test, so a button disabled while held does not stay pressed.
  pressed = false;
}
void Button::OnPointerClick() {
  if (IsUsable()) onClick.Invoke();
}

namespace {
// A single Ref holds the focus for all fields, so at most one is focused.
Ref<InputField>& Focus() {
  static Ref<InputField> f;
  return f;
}
}  // namespace

InputField* InputField::focused() {
  return Focus().get();
}

void InputField::SetText(const std::string& t) {
  std::string v = characterLimit > 0 ? Utf8Truncate(t, size_t(characterLimit)) : t;
  // Compared after shortening, so input that is cut back to the current text raises no event. A
  // limit of 0 or less means none.
  if (v == text_) return;
  text_ = std::move(v);
  // The label is brought up to date before listeners run. They receive the real text even when the
  // label shows dots.
  if (auto* tc = textComponent.get()) tc->text = shownText();
  onValueChanged.Invoke(text_);
}

std::string InputField::shownText() const {
  if (!masked) return text_;
  std::string dots;
  for (size_t i = 0, n = Utf8Length(text_); i < n; ++i) dots += "\u25CF";
  return dots;
}

void InputField::SetMasked(bool on) {
  masked = on;
  if (auto* tc = textComponent.get()) tc->text = shownText();
}

void InputField::OnPointerClick() {
  if (interactable && isActiveAndEnabled()) Focus().Reset(this);
}

// Puts the label back in step each frame if other code changed it or `masked` was set directly,
// and assigns only on a difference.
void InputField::Update() {
  if (auto* tc = textComponent.get()) {
    if (!masked) {
      if (tc->text != text_) tc->text = text_;
    } else if (std::string shown = shownText(); tc->text != shown) {
      tc->text = std::move(shown);
    }
  }
}

void InputField::EndEdit() {
  if (Focus().get() == this) {
    // Focus is dropped before the callbacks, so one that disables this field or calls EndEdit
    // again finds no focus and cannot raise the events twice.
    Focus().Reset();
    if (onAnyEndEdit) onAnyEndEdit(*this);
    onEndEdit.Invoke(text_);
  }
}

void InputField::OnDisable() {
  // Without this a disabled field would keep the focus.
  EndEdit();
}

}  // namespace lantern
