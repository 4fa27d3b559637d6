// The story stage's full-screen effects: background and place-name plate,
// screen text, screen shake, the dark, memory and CG layers and the closing
// sequence.
#include "game/story/panel_story.h"

using lantern::Task;

namespace {
void Show(lantern::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
}  // namespace

void PanelStory::SetSceneName(const std::string& name) {
  if (SceneName) SceneName->text = name;
}

Task PanelStory::IE_ChangeBg(Picture scene) {
  const float t = secFade * TimeScale;
  if (Background && Background->color.a == 1) {
    if (GroupPlaceName && GroupPlaceName->alpha == 1) FadeGroup(GroupPlaceName.get(), 0, t);
    co_await AwaitTween(Register(FadeImage(Background.get(), 0, t)));
  }
  if (!scene) co_return;
  backgroundPicture = scene;
  ShowPicture(Background.get(), scene);
  if (GroupPlaceName && GroupPlaceName->alpha == 0) FadeGroup(GroupPlaceName.get(), 1, t);
  co_await AwaitTween(Register(FadeImage(Background.get(), 1, t)));
}

Task PanelStory::IE_ScreenText(std::string talk) {
  if (ScreenText) ScreenText->text = talk;
  lantern::Ref<lantern::Object> mask = RectMaskScreen;
  const float w = mask ? mask->rect.sizeDelta.x : 0;
  const float h0 = mask ? mask->rect.sizeDelta.y : 0;
  Show(GroupScreenText.get(), true);
  FadeGroup(GroupScreenText.get(), 1, secFade);
  Tween grow = Register(tweens_.Start(secFadeScreenText, [mask, w, h0](float t) {
    if (auto* m = mask.get()) m->rect.sizeDelta = {w, h0 + (600 - h0) * t};
  }));
  lantern::Ref<lantern::Component> self(this);
  grow->onComplete = [this, self] {
    if (self) TweenComplete();
  };
  co_await AwaitTween(grow);
  co_await WaitForEnter();
  if (auto* m = mask.get()) m->rect.sizeDelta = {w, 0};
  Register(FadeGroup(GroupScreenText.get(), 0, secFade));
  Show(GroupScreenText.get(), false);
}

Task PanelStory::IE_ScreenShake() {
  co_await AwaitTween(Register(ShakePosition(tweens_, gameObject(), 1.2f, 30, 10, 90)));
}

Task PanelStory::IE_DarkIn() {
  Show(Black.get(), true);
  co_await AwaitTween(Register(FadeImage(Black.get(), 1, secFade)));
}

Task PanelStory::IE_DarkOut() {
  co_await AwaitTween(Register(FadeImage(Black.get(), 0, secFade)));
  Show(Black.get(), false);
}

Task PanelStory::IE_MemoryIn() {
  Show(Yellow.get(), true);
  co_await AwaitTween(Register(FadeImage(Yellow.get(), 0.25f, secFade)));
}

Task PanelStory::IE_MemoryOut() {
  co_await AwaitTween(Register(FadeImage(Yellow.get(), 0, secFade)));
  Show(Yellow.get(), false);
}

Task PanelStory::IE_CGIn(Picture scene) {
  if (scene) {
    cgPicture = scene;
    ShowPicture(CG.get(), scene);
  }
  Show(CG.get(), true);
  co_await AwaitTween(Register(FadeImage(CG.get(), 1, secFade)));
}

Task PanelStory::IE_CGOut() {
  co_await AwaitTween(Register(FadeImage(CG.get(), 0, secFade)));
  Show(CG.get(), false);
}

Task PanelStory::IE_EndStory() {
  IsShowSkip(false);
  FadeGroup(GroupPlaceName.get(), 0, secFade);
  FadeGroup(GroupTalk.get(), 0, secFade);
  co_await IE_DarkIn();
  for (RoleCtrl* role : objRole.Roles()) role->EndStory();
  backgroundPicture = cgPicture = headPicture = nullptr;
  ShowPicture(Background.get(), nullptr);
  ShowPicture(CG.get(), nullptr);
  ShowPicture(Head.get(), nullptr);
}
