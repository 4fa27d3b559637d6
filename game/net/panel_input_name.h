// The player's name input of a new profile: a title, the name field, a
// button that proposes a random name from a range of localized names, and OK.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/ui/popup_contracts.h"
#include "game/ui/ui_popup.h"

class PanelInputName : public UIPopup, public IInputNamePopup {
 public:
  lantern::Ref<lantern::Text> Title;
  lantern::Ref<lantern::InputField> Name;
  int RangeMin = 0, RangeMax = 0;  // random names: keys RangeMin <= k < RangeMax
  std::function<void(std::string)> input_callback;

  void Pop(int titlepkey, bool isgirl, std::function<void(std::string)> callback) override;
  void OnClickRandom();
  void OnClickOK();
  // The key of a random name, uniform over [RangeMin, RangeMax).
  int RandomKey() const;
};
