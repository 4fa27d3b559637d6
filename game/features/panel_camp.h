// The camp balance popup, opened from the camp icon of the info strip: the
// light and dark shares the bird's quests have moved the player to, as a
// bar and two percentages, with a line on what moves them. It lives under
// the UI root, which outlives the house: it closes when the scene it was
// opened over is left, so it never floats over a story.
#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ui/ui_popup.h"

class PanelCamp : public UIPopup {
 public:
  lantern::Ref<lantern::Text> TextLight, TextDark;
  lantern::Ref<lantern::Slider> Bar;

  void Awake() override;
  void Update() override;
  void Refresh() override;

 private:
  std::string scene_;  // the main scene it was opened over
};
