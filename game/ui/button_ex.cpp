/*
 * Pointer handlers that add a press animation and a click sound to the engine's button. Press and
 * release go to the base button first, then tween the scale through one shared handle, so a
 * release takes over from a press still running. A click invokes its listeners first and plays the
 * sound last.
 */
#include "game/ui/button_ex.h"

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/audio/sys_music.h"

LANTERN_TYPE(ButtonEx) {
  t.Base<lantern::Button>();
  t.Field("isClickScale", &ButtonEx::isClickScale);
  t.Field("strOnClickSound", &ButtonEx::strOnClickSound);
}

LANTERN_TYPE(ButtonScale) {
  t.Base<ButtonEx>();
}

namespace {
constexpr float kPressScale = 0.95f, kPressSeconds = 0.25f;
}

void ButtonEx::ScaleTo(float to) {
  if (press_) press_->Kill();
  press_ = lantern::tween::Scale(gameObject(), to, kPressSeconds);
}

void ButtonEx::PlayClickSound(const std::string& name) {
  if (!name.empty())
    if (auto* m = SysMusic::instance) m->PlaySound(name);
}

void ButtonEx::OnPointerDown() {
  if (!IsUsable()) return;
  Button::OnPointerDown();
  if (isClickScale) ScaleTo(kPressScale);
}

void ButtonEx::OnPointerUp() {
  if (!IsUsable()) return;
  Button::OnPointerUp();
  if (isClickScale) ScaleTo(1);
}

void ButtonEx::OnPointerClick() {
  if (!IsUsable()) return;
  // The click may close the popup the button lives in: the sound's name is
  // taken first, and the sound plays through the music service only.
  std::string sound = strOnClickSound;
  onClick.Invoke();
  PlayClickSound(sound);
}

void ButtonScale::OnPointerDown() {
  Button::OnPointerDown();
  ScaleTo(kPressScale);
}

void ButtonScale::OnPointerUp() {
  Button::OnPointerUp();
  ScaleTo(1);
}

void ButtonScale::OnPointerClick() {
  if (!IsUsable()) return;
  onClick.Invoke();
  // The literal name and the static helper need nothing from this object, which a listener may
  // have destroyed by now.
  PlayClickSound("s_02");
}
