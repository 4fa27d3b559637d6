// A drop-down list of text options: the chosen index is shown in the caption.
// A tap on it toggles the option list (`expanded`); Select picks an option.
// With a `template` (an object, hidden while folded, whose first child is the
// row: a button with a text), the open list shows one copy of the row per
// option, named "Option_<index>", and a tap on a row selects its option.
#pragma once

#include <string>
#include <vector>

#include "engine/event/event.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"

namespace lantern {

class Dropdown : public Component, public PointerHandler {
 public:
  std::vector<std::string> options;
  Ref<Text> captionText;
  Ref<Object> template_;
  bool interactable = true;
  bool expanded = false;
  Event<int> onValueChanged;

  int value() const { return value_; }
  // Picks an option (clamped to the list); raises onValueChanged on change.
  void SetValue(int v);
  void Select(int v) {
    SetValue(v);
    SetExpanded(false);
  }
  void SetExpanded(bool on);
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  void RefreshShownValue();
  void OnPointerClick() override;
  void Awake() override;

  int value_ = 0;

 private:
  void BuildRows();
  std::vector<Ref<Object>> rows_;
};

}  // namespace lantern
