/*
 * Keeps a group of buttons in step by rewriting the state of each one at every selection. Both
 * select methods go through BtnSingleChoice::SetActive, and Selected reads the result back from
 * the buttons' own flags, so the group stores no index that could disagree with them.
 */
#include "game/ui/single_choice.h"

#include "engine/scene/registry.h"

LANTERN_TYPE(BtnSingleChoice) {
  t.Field("MyButton", &BtnSingleChoice::MyButton);
  t.Field("imgSelect", &BtnSingleChoice::imgSelect);
  t.Field("MyText", &BtnSingleChoice::MyText);
  t.Field("outline", &BtnSingleChoice::outline);
  t.Field("ColorSelect", &BtnSingleChoice::ColorSelect);
  t.Field("ColorUnSelet", &BtnSingleChoice::ColorUnSelet);
  t.Field("ColorImgSelect", &BtnSingleChoice::ColorImgSelect);
  t.Field("ColorImgUnSelet", &BtnSingleChoice::ColorImgUnSelet);
}

LANTERN_TYPE(CtrlSingleChoice) {
  t.Field("SingleChoices", &CtrlSingleChoice::SingleChoices);
  t.Method("OnClickSelectById", &CtrlSingleChoice::OnClickSelectById);
}

void BtnSingleChoice::SetActive(bool on) {
  selected_ = on;
  if (auto* img = imgSelect.get()) img->color = on ? ColorImgSelect : ColorImgUnSelet;
  if (auto* txt = MyText.get()) txt->color = on ? ColorSelect : ColorUnSelet;
  if (auto* b = MyButton.get()) b->interactable = !on;
  if (auto* o = outline.get()) o->SetEnabled(on);
}

void CtrlSingleChoice::OnClickSelect(BtnSingleChoice* btn) {
  // A null or foreign button matches no entry, so it clears the whole group.
  for (auto& c : SingleChoices)
    if (auto* b = c.get()) b->SetActive(b == btn);
}

void CtrlSingleChoice::OnClickSelectById(int index) {
  // Empty entries are skipped but keep their place in the count. With three buttons, index 1 gives
  // off, on, off; the sign is tested before the cast, so -1 never becomes a huge position.
  for (size_t i = 0; i < SingleChoices.size(); ++i)
    if (auto* b = SingleChoices[i].get()) b->SetActive(index >= 0 && size_t(index) == i);
}

int CtrlSingleChoice::Selected() const {
  for (size_t i = 0; i < SingleChoices.size(); ++i)
    if (auto* b = SingleChoices[i].get(); b && b->isSelected()) return int(i);
  return -1;
}
