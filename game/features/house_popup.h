// A popup of the house created under the UI root, which outlives the scenes:
// it closes itself once the house is left, so it never floats over a story.
#pragma once

#include <string>

#include "game/base/system_data.h"
#include "game/ui/ui_popup.h"

class HousePopup : public UIPopup {
 public:
  void Start() override { scene_ = SystemData::SceneName; }
  void Update() override {
    if (SystemData::SceneName != scene_ && !closing()) OnClickClose();
  }

 private:
  std::string scene_;
};
