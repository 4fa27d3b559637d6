// One choice button of the story stage: shows a choice's text and reports
// the row key it leads to when tapped. Its holder (parent) is shown or
// hidden by the stage.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/story/story_stage.h"

class BtnDialogueChose : public lantern::Component {
 public:
  lantern::Ref<lantern::CanvasGroup> group;
  lantern::Ref<lantern::Text> text;
  int32_t NextTalkID = 0;
  float tweenDelay = 0;
  lantern::Ref<lantern::Button> myBtn;
  lantern::TweenPtr nowteen;
  std::weak_ptr<MyIntEvent> callback_event;

  void SetText(const std::string& talk, int32_t nextid, std::shared_ptr<MyIntEvent> callback);
  void ShowButton();
  void HideButton();
  void OnClickChose();

 private:
  void FadeGroup(float alpha, float delay);
  int textSize_ = 0;  // the text's template size
};
