// A radio group: of its buttons exactly the selected one shows as selected
// (its picture and text in the selected colours, its outline on) and cannot
// be tapped again; the others can.
#pragma once

#include <vector>

#include "engine/scene/math.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/button_ex.h"

class BtnSingleChoice : public lantern::Component {
 public:
  lantern::Ref<ButtonEx> MyButton;
  lantern::Ref<lantern::Image> imgSelect;  // optional
  lantern::Ref<lantern::Text> MyText;
  lantern::Ref<lantern::Outline> outline;  // optional
  lantern::Color ColorSelect = lantern::Color::White();
  lantern::Color ColorUnSelet = lantern::Color::White();
  lantern::Color ColorImgSelect = lantern::Color::White();
  lantern::Color ColorImgUnSelet = lantern::Color::Clear();

  void SetActive(bool on);
  bool isSelected() const { return selected_; }

 private:
  bool selected_ = false;
};

class CtrlSingleChoice : public lantern::Component {
 public:
  std::vector<lantern::Ref<BtnSingleChoice>> SingleChoices;

  void OnClickSelect(BtnSingleChoice* btn);
  // Selects the button at `index`; an index outside the group selects none.
  void OnClickSelectById(int index);
  // The index of the selected button, or -1.
  int Selected() const;
};
