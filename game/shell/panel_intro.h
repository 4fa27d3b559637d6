// The character profiles: one page for the player, one for the man and three
// for the neighbours, each with the character's full figure and name. The
// arrows step through the pages in a ring.
#pragma once

#include <optional>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/base/sheets/sheet_define.h"
#include "game/features/house_popup.h"

class PanelIntro : public HousePopup {
 public:
  static constexpr int kPages = 5;
  lantern::Ref<lantern::Image> imgFull;
  std::vector<lantern::Ref<lantern::Object>> objIntro;  // the five pages
  lantern::Ref<lantern::Text> Name, Lv, ExpPercent, HouseLv;
  lantern::Ref<lantern::Slider> sliderLove;
  lantern::Ref<lantern::Text> textLoveTitle, textLove, textHungry, textTired;
  std::vector<lantern::Ref<lantern::Text>> textStatu;  // one per stat of the man
  int iIndex = 0;

  void Refresh() override;
  void Hide() override;
  void RefreshInfo(int index);
  void RefreshFull(int index);
  void RefreshName(int index);
  void OnClickSwitch(int value);
  // The man's love level: the first of the rows 0..8 whose LoveMax is above
  // his love, else row 8; none when the sheet has neither.
  static std::optional<SheetDefine::LoveLevelData> GetLoveData();

 private:
  int nameSize_ = 0;  // the name's font size in the template
};
