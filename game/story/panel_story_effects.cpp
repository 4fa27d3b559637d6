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
    if (GroupPlaceName && GroupPlaceName->alpha == 1) StartFade(GroupPlaceName.get(), 0, t);
    Tween out = Register(FadeImage(Background.get(), 0, t));
    co_await AwaitTween(out);
  }
  if (!scene) co_return;
  backgroundPicture = scene;
  ShowPicture(Background.get(), scene);
  if (GroupPlaceName && GroupPlaceName->alpha == 0) StartFade(GroupPlaceName.get(), 1, t);
  Tween in = Register(FadeImage(Background.get(), 1, t));
  co_await AwaitTween(in);
}

Task PanelStory::IE_ScreenText(std::string talk) {
  if (ScreenText) ScreenText->text = talk;
  lantern::Ref<lantern::Object> mask = RectMaskScreen;
  const float w = mask ? mask->rect.sizeDelta.x : 0;
  const float h0 = mask ? mask->rect.sizeDelta.y : 0;
  Show(GroupScreenText.get(), true);
  StartFade(GroupScreenText.get(), 1, secFade);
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
  Tween hide = Register(FadeGroup(GroupScreenText.get(), 0, secFade));
  Show(GroupScreenText.get(), false);
}

Task PanelStory::IE_ScreenShake() {
  Tween shake = Register(ShakePosition(tweens_, gameObject(), 1.2f, 30, 10, 90));
  co_await AwaitTween(shake);
}

Task PanelStory::IE_DarkIn() {
  Show(Black.get(), true);
  Tween fade = Register(FadeImage(Black.get(), 1, secFade));
  co_await AwaitTween(fade);
}

Task PanelStory::IE_DarkOut() {
  Tween fade = Register(FadeImage(Black.get(), 0, secFade));
  co_await AwaitTween(fade);
  Show(Black.get(), false);
}

Task PanelStory::IE_MemoryIn() {
  Show(Yellow.get(), true);
  Tween fade = Register(FadeImage(Yellow.get(), 0.25f, secFade));
  co_await AwaitTween(fade);
}

Task PanelStory::IE_MemoryOut() {
  Tween fade = Register(FadeImage(Yellow.get(), 0, secFade));
  co_await AwaitTween(fade);
  Show(Yellow.get(), false);
}

Task PanelStory::IE_CGIn(Picture scene) {
  if (scene) {
    cgPicture = scene;
    ShowPicture(CG.get(), scene);
  }
  Show(CG.get(), true);
  Tween fade = Register(FadeImage(CG.get(), 1, secFade));
  co_await AwaitTween(fade);
}

Task PanelStory::IE_CGOut() {
  Tween fade = Register(FadeImage(CG.get(), 0, secFade));
  co_await AwaitTween(fade);
  Show(CG.get(), false);
}

Task PanelStory::IE_EndStory() {
  IsShowSkip(false);
  StartFade(GroupPlaceName.get(), 0, secFade);
  StartFade(GroupTalk.get(), 0, secFade);
  co_await IE_DarkIn();
  for (RoleCtrl* role : objRole.Roles()) role->EndStory();
  backgroundPicture = cgPicture = headPicture = nullptr;
  ShowPicture(Background.get(), nullptr);
  ShowPicture(CG.get(), nullptr);
  ShowPicture(Head.get(), nullptr);
}
