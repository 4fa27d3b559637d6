/*
 * Fills a choice button with its answer, fades it in and out, and reports its row key on a tap.
 * SetText has to run before a tap can lead anywhere, since it stores both the key and the event
 * that OnClickChose invokes.
 */
#include "game/story/btn_dialogue_chose.h"

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/ui/layout_helpers.h"

LANTERN_TYPE(BtnDialogueChose) {
  t.Field("group", &BtnDialogueChose::group);
  t.Field("text", &BtnDialogueChose::text);
  t.Field("NextTalkID", &BtnDialogueChose::NextTalkID);
  t.Field("tweenDelay", &BtnDialogueChose::tweenDelay);
  t.Field("myBtn", &BtnDialogueChose::myBtn);
  t.Method("OnClickChose", &BtnDialogueChose::OnClickChose);
  t.Method("ShowButton", &BtnDialogueChose::ShowButton);
  t.Method("HideButton", &BtnDialogueChose::HideButton);
}

void BtnDialogueChose::SetText(const std::string& talk, int32_t nextid,
                               std::shared_ptr<MyIntEvent> callback) {
  // A long answer wraps inside the button, shrinking when two lines are not enough.
  if (auto* t = text.get()) SetTextInRect(*t, talk, textSize_);
  // Held weakly: the caller must keep the event alive, and once it is gone a tap does nothing.
  callback_event = callback;
  NextTalkID = nextid;
}

void BtnDialogueChose::FadeGroup(float alpha, float delay) {
  // A fade still running is stopped first, or the old and new one would both drive the same alpha.
  if (nowteen) nowteen->Kill();
  nowteen = nullptr;
  if (group) nowteen = lantern::tween::Fade(group.get(), alpha, 0.5f);
  if (nowteen) nowteen->SetDelay(delay);
}

void BtnDialogueChose::ShowButton() {
  if (auto* b = myBtn.get()) b->interactable = true;
  FadeGroup(1, tweenDelay);
}

void BtnDialogueChose::HideButton() {
  // Taps are refused at once, not when the fade ends, so a button on its way out cannot report a
  // choice.
  if (auto* b = myBtn.get()) b->interactable = false;
  FadeGroup(0, 0.25f);
}

void BtnDialogueChose::OnClickChose() {
  if (auto ev = callback_event.lock()) ev->Invoke(NextTalkID);
}
