// The house overlay: the buttons and labels over the house. Fifteen seconds
// without a touch fade it out so the house can be watched; the next touch
// brings it back and every touch starts the fifteen seconds again.
//
// Faded, it keeps a faint trace (HiddenAlpha) rather than vanishing: its
// buttons still take taps, and a button that can be pressed stays visible.
#pragma once

#include <vector>

#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class PanelHouseUI : public lantern::Component {
 public:
  std::vector<lantern::Ref<lantern::Image>> Images;
  std::vector<lantern::Ref<lantern::Text>> Texts;
  float fFadeTime = 3;
  bool isShow = true;

  static constexpr double HideAfterSeconds = 15;
  static constexpr float ShownAlpha = 0.68f;  // images; texts a little more
  static constexpr float TextLift = 0.15f;
  static constexpr float HiddenAlpha = 0.2f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void ShowUI();
  void HideUI(lantern::WallTime time);
  void UIDoFade(float endvalue);

 private:
  lantern::Task IE_Quiet();
  uint64_t touch_ = 0;
  lantern::SequenceHandle quiet_;
  std::vector<lantern::TweenPtr> tweens_;
};
