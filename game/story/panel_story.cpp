// The story stage's talk box, input, skip button and choices, and the
// stage's registration.
#include "game/story/panel_story.h"

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/story/story_text.h"
#include "game/story/sys_story.h"

using lantern::Task;

// The strings are the names under which documents refer to these members, so renaming one here
// means changing the documents as well. The two methods are listed so that buttons can be wired to
// them by name.
LANTERN_TYPE(PanelStory) {
  t.Field("Background", &PanelStory::Background);
  t.Field("Black", &PanelStory::Black);
  t.Field("Yellow", &PanelStory::Yellow);
  t.Field("CG", &PanelStory::CG);
  t.Field("GroupScreenText", &PanelStory::GroupScreenText);
  t.Field("RectMaskScreen", &PanelStory::RectMaskScreen);
  t.Field("RectScreenText", &PanelStory::RectScreenText);
  t.Field("ScreenText", &PanelStory::ScreenText);
  t.Field("SceneName", &PanelStory::SceneName);
  t.Field("TalkDot", &PanelStory::TalkDot);
  t.Field("GroupTalk", &PanelStory::GroupTalk);
  t.Field("GroupPlaceName", &PanelStory::GroupPlaceName);
  t.Field("Head", &PanelStory::Head);
  t.Field("ObjName", &PanelStory::ObjName);
  t.Field("Talker", &PanelStory::Talker);
  t.Field("TalkSrc", &PanelStory::TalkSrc);
  t.Field("imgSkip", &PanelStory::imgSkip);
  t.Field("btnSkip", &PanelStory::btnSkip);
  t.Field("btnChose", &PanelStory::btnChose);
  t.Field("TalkSpeed", &PanelStory::TalkSpeed);
  t.Field("secFade", &PanelStory::secFade);
  t.Field("secFadeScreenText", &PanelStory::secFadeScreenText);
  t.Field("AutoPass", &PanelStory::AutoPass);
  t.Field("PassNext", &PanelStory::PassNext);
  t.Field("TwoOfLRX", &PanelStory::TwoOfLRX);
  t.Field("ThreeOfLRX", &PanelStory::ThreeOfLRX);
  t.Field("roleCtrls", &PanelStory::roleCtrls);
  t.Field("TimeScale", &PanelStory::TimeScale);
  t.Method("OnClickTalk", &PanelStory::OnClickTalk);
  t.Method("OnClickSkip", &PanelStory::OnClickSkip);
}

// An empty picture clears the sprite name, so the image does not keep showing the previous one.
void ShowPicture(lantern::Image* img, const Picture& pic) {
  if (img) img->sprite = pic ? pic->name() : std::string();
}

void PanelStory::OnEnable() {
  // The blank state is applied once. Enabling the stage again, or after an explicit Reset, leaves
  // what is on it untouched.
  if (!reset_) Reset();
}

void PanelStory::Reset() {
  reset_ = true;
  if (Talker) Talker->text.clear();
  if (TalkSrc) TalkSrc->text.clear();
  if (SceneName) SceneName->text.clear();
  if (GroupScreenText) GroupScreenText->alpha = 0;
  if (Black) Black->gameObject()->SetActive(false);
  if (Yellow) Yellow->gameObject()->SetActive(false);
  if (GroupTalk) GroupTalk->alpha = 0;
  if (GroupPlaceName) GroupPlaceName->alpha = 0;
  if (Head) Head->gameObject()->SetActive(false);
  if (Background) Background->color.a = 0;
}

void PanelStory::StartFade(lantern::Graphic* g, float alpha, float seconds) {
  if (g) lantern::tween::Fade(g, alpha, seconds);
}
void PanelStory::StartFade(lantern::CanvasGroup* g, float alpha, float seconds) {
  if (g) lantern::tween::Fade(g, alpha, seconds);
}

// TalkSpeed is seconds per character, so a line takes longer the longer it is: 0.05 with 20 typed
// characters gives one second.
float PanelStory::TypingSeconds(const std::string& talk) const {
  return TalkSpeed * static_cast<float>(StoryText::TypedLength(talk));
}

void PanelStory::SetTalker(const std::string& name, Picture img) {
  std::string shown = name;
  if (name == "<player>" || name == "<Gil>") shown = ToolKit::GetTagtoName(name);
  if (Talker) Talker->text = shown;
  // Tested on the name after tag replacement, so a tag that resolves to an empty name hides the
  // name plate as well.
  if (ObjName) ObjName->SetActive(!(shown == kNarrator || shown.empty()));
  if (Head) {
    if (img) {
      headPicture = img;
      ShowPicture(Head.get(), img);
      Head->gameObject()->SetActive(true);
    } else {
      Head->gameObject()->SetActive(false);
    }
  }
}

// Does nothing unless the box is fully transparent, so the fade plays for the first line and the
// following lines start typing at once. The exact comparison works because Reset writes 0.
Task PanelStory::IE_ShowTalk() {
  if (!GroupTalk || GroupTalk->alpha != 0) co_return;
  lantern::TweenPtr show = Register(lantern::tween::Fade(GroupTalk.get(), 1, 0.5f));
  co_await show->Wait();
}

// `talk` is taken by value because the coroutine suspends before it uses the text; a reference
// could outlive the caller's string.
Task PanelStory::IE_Talk(std::string talk) {
  if (TalkSrc) TalkSrc->text.clear();
  co_await IE_ShowTalk();
  if (!TalkSrc) co_return;
  lantern::TweenPtr typing = Register(lantern::tween::TypeText(TalkSrc.get(), talk, TypingSeconds(talk)));
  typing->OnComplete([this] { TweenComplete(); });  // bound to the text: never runs after the stage is gone
  co_await typing->Wait();
  StartFade(TalkDot.get(), 1, secFade * 0.5f);
  co_await WaitForEnter();
  StartFade(TalkDot.get(), 0, secFade * 0.5f);
}

// AutoPass passes from the very first line, not only from the line after a
// tap (the latch alone would keep the first line waiting).
Task PanelStory::WaitForEnter() {
  if (!PassNext && !AutoPass) co_await lantern::WaitUntil([this] { return PassNext || AutoPass; });
  // Uses up the tap: without AutoPass the latch falls back to false and the next line waits again,
  // with it the latch stays set.
  PassNext = AutoPass;
  if (Talker) Talker->text.clear();
  if (TalkSrc) TalkSrc->text.clear();
}

// A tap means one of two things. With no tween held it lets the line pass; otherwise it finishes
// the running tween, so the full text appears and passing on takes another tap.
void PanelStory::OnClickTalk() {
  if (!nowteen) {
    PassNext = true;
    return;
  }
  // The member is emptied before Complete, which may run the completion callback within this call;
  // the local pointer keeps the tween alive until it returns.
  lantern::TweenPtr t = std::move(nowteen);
  nowteen = nullptr;
  if (!t->IsDone()) t->Complete();
}

void PanelStory::OnClickSkip() {
  SysStory* story = SysStory::instance;
  if (story && story->bSkip) return;
  // Both the typing and the wait after it are released, so IE_Talk runs on without a further tap.
  // bSkip then makes repeated taps return early.
  if (nowteen && !nowteen->IsDone()) nowteen->Complete();
  PassNext = true;
  if (story) story->bSkip = true;
}

void PanelStory::IsShowSkip(bool isshow) {
  if (btnSkip) btnSkip->interactable = isshow;
  StartFade(imgSkip.get(), isshow ? 1 : 0, 0.3f);
  // The button's label is drawn on its picture: it shows and hides with it.
  if (imgSkip) {
    for (auto* label : imgSkip->gameObject()->GetComponentsInChildren<lantern::Text>(true)) {
      StartFade(label, isshow ? 1 : 0, 0.3f);
    }
  }
}

void PanelStory::SetChoseText(int index, const std::string& chose, int32_t nextid,
                              std::shared_ptr<MyIntEvent> callback) {
  // An index without a button is ignored, so data with more choices than the stage has buttons
  // does not read past the end.
  if (index < 0 || index >= static_cast<int>(btnChose.size())) return;
  if (auto* b = btnChose[index].get()) b->SetText(chose, nextid, std::move(callback));
}

// Types the question, then shows the buttons and ends without waiting for an answer. That arrives
// through the event given to SetChoseText, which also supplies the texts, and FinishChose clears
// up afterwards.
Task PanelStory::IE_Chose(DialogueChapter data) {
  IsShowSkip(false);
  if (Talker) Talker->text.clear();
  if (TalkSrc) TalkSrc->text.clear();
  if (ObjName) ObjName->SetActive(false);
  std::string question = ToolKit::GetTagtoName(std::string(data.LineIn(Localization::CurrentLanguage())));
  if (TalkSrc) {
    lantern::TweenPtr typing = Register(
        lantern::tween::TypeText(TalkSrc.get(), question, TalkSpeed * StoryText::Utf16Length(question)));
    co_await typing->Wait();
  }
  // With three buttons and two choices, holders 0 and 1 are switched on and holder 2 off.
  // ShowButton then runs on the spare button too, but its holder keeps it out of sight.
  for (size_t i = 0; i < btnChose.size(); ++i) {
    BtnDialogueChose* b = btnChose[i].get();
    if (b && b->gameObject()->parent()) b->gameObject()->parent()->SetActive(i < data.ChoseIDArray.size());
  }
  for (auto& b : btnChose) {
    if (b) b->ShowButton();
  }
}

// The buttons fade out while their holders stay active; the next IE_Chose decides afresh which
// holders are needed.
void PanelStory::FinishChose() {
  IsShowSkip(true);
  if (TalkSrc) TalkSrc->text.clear();
  for (auto& b : btnChose) {
    if (b) b->HideButton();
  }
}
