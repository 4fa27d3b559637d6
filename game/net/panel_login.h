// The Login scene's panel: background, logo, the blinking "tap to start"
// picture and the account's link code.
#pragma once

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class PanelLogin : public lantern::Component {
 public:
  lantern::Ref<lantern::Image> imgBg, imgLogo, imgStart;
  lantern::Ref<lantern::Text> linkID;
  lantern::SequenceHandle seq;  // the blink of imgStart

  void OnEnable() override;
  // Keeps the link code shown in step with the stored one (a transfer or a
  // first login gives one while the screen is up).
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  lantern::Task IE_ShowBg();
  void ShowLinkCode();
  int shownCode_ = -2;  // the link code linkID shows (-1: none)
};
