// Buttons with a press animation and a click sound. `ButtonEx` shrinks a
// little while pressed (when `isClickScale`) and plays `strOnClickSound`
// after its click; a control that is not usable does neither. `ButtonScale`
// always animates the press and clicks with "s_02".
#pragma once

#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/button.h"

class ButtonEx : public lantern::Button {
 public:
  bool isClickScale = true;
  std::string strOnClickSound = "s_02";

  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerClick() override;

 protected:
  // Scales the object to `to` over 0.25 s, replacing a press still running.
  void ScaleTo(float to);
  static void PlayClickSound(const std::string& name);

 private:
  lantern::TweenPtr press_;
};

class ButtonScale : public ButtonEx {
 public:
  ButtonScale() { strOnClickSound = "s_02"; }
  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerClick() override;
};
