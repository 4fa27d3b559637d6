#include "game/story/btn_dialogue_chose.h"

#include "engine/scene/registry.h"
#include "engine/time/clock.h"

LANTERN_REGISTER(BtnDialogueChose) {
  t.Field("group", &BtnDialogueChose::group);
  t.Field("text", &BtnDialogueChose::text);
  t.Field("NextTalkID", &BtnDialogueChose::NextTalkID);
  t.Field("tweenDelay", &BtnDialogueChose::tweenDelay);
  t.Field("myBtn", &BtnDialogueChose::myBtn);
  t.Method("OnClickChose", &BtnDialogueChose::OnClickChose);
  t.Method("ShowButton", &BtnDialogueChose::ShowButton);
  t.Method("HideButton", &BtnDialogueChose::HideButton);
}

void BtnDialogueChose::Update() {
  tweens_.Step(lantern::Clock::Get().DeltaTime());
}

void BtnDialogueChose::SetText(const std::string& talk, int32_t nextid,
                               std::shared_ptr<MyIntEvent> callback) {
  if (auto* t = text.get()) t->text = talk;
  callback_event = callback;
  NextTalkID = nextid;
}

void BtnDialogueChose::FadeGroup(float alpha, float delay) {
  if (IsPlaying(nowteen)) nowteen->Kill();
  lantern::Ref<lantern::CanvasGroup> g = group;
  float from = g ? g->alpha : 0;
  nowteen = tweens_.Start(
      0.5f,
      [g, from, alpha](float t) {
        if (auto* cg = g.get()) cg->alpha = from + (alpha - from) * t;
      },
      StoryTween::Ease::OutQuad, delay);
}

void BtnDialogueChose::ShowButton() {
  if (auto* b = myBtn.get()) b->interactable = true;
  FadeGroup(1, tweenDelay);
}

void BtnDialogueChose::HideButton() {
  if (auto* b = myBtn.get()) b->interactable = false;
  FadeGroup(0, 0.25f);
}

void BtnDialogueChose::OnClickChose() {
  if (auto ev = callback_event.lock()) ev->Invoke(NextTalkID);
}
