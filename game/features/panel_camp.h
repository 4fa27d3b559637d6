// The camp balance popup, opened from the camp icon of the info strip: the
// light and dark shares the bird's quests have moved the player to, as a
// bar and two percentages, with a line on what moves them. A house popup:
// it closes when the house is left.
#pragma once

#include "engine/scene/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/features/house_popup.h"

class PanelCamp : public HousePopup {
 public:
  lantern::Ref<lantern::Text> TextLight, TextDark;
  lantern::Ref<lantern::Slider> Bar;

  void Refresh() override;
};
