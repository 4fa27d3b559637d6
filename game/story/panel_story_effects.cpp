// The story stage's full-screen effects: background and place-name plate,
// screen text, screen shake, the dark, memory and CG layers and the closing
// sequence.
#include "engine/tween/tweens.h"
#include "game/story/panel_story.h"

using lantern::Task;

namespace {
// Does nothing for a null component, so a reference the scene left unset can be passed straight
// in.
void Show(lantern::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
}  // namespace

void PanelStory::SetSceneName(const std::string& name) {
  if (SceneName) SceneName->text = name;
}

// Takes the old picture out before the new one comes in, so a change over a visible background
// lasts two fades: 0.8 + 0.8 = 1.6 s at TimeScale 1. A null scene ends after the fade-out and
// leaves backgroundPicture as it was.
Task PanelStory::IE_ChangeBg(Picture scene) {
  const float t = secFade * TimeScale;
  // Only a fully opaque background is faded out; at any other alpha the picture is swapped at
  // once.
  if (Background && Background->color.a == 1) {
    if (GroupPlaceName && GroupPlaceName->alpha == 1) StartFade(GroupPlaceName.get(), 0, t);
    lantern::TweenPtr out = Register(lantern::tween::Fade(Background.get(), 0, t));
    co_await out->Wait();
  }
  if (!scene || !Background) co_return;
  backgroundPicture = scene;
  ShowPicture(Background.get(), scene);
  // Runs beside the background fade without being registered, so a tap completes the background
  // and leaves the plate to its own pace.
  if (GroupPlaceName && GroupPlaceName->alpha == 0) StartFade(GroupPlaceName.get(), 1, t);
  lantern::TweenPtr in = Register(lantern::tween::Fade(Background.get(), 1, t));
  co_await in->Wait();
}

// Reveals the passage by growing the mask to a height of 600 at unchanged width, then holds it
// until WaitForEnter returns.
Task PanelStory::IE_ScreenText(std::string talk) {
  if (ScreenText) ScreenText->text = talk;
  lantern::Object* mask = RectMaskScreen.get();
  if (!mask) co_return;
  const float w = mask->rect.sizeDelta.x;
  Show(GroupScreenText.get(), true);
  StartFade(GroupScreenText.get(), 1, secFade);
  lantern::TweenPtr grow = Register(lantern::tween::SizeDelta(mask, {w, 600}, secFadeScreenText));
  // A finished tween that stays registered would use up the next tap; forgetting it here lets that
  // tap pass the text.
  grow->OnComplete([this] { TweenComplete(); });  // bound to the mask, which the stage holds
  co_await grow->Wait();
  co_await WaitForEnter();
  // Closing the mask makes the next passage start hidden. The reference is read again because the
  // object may have gone during the waits.
  if (lantern::Object* m = RectMaskScreen.get()) m->rect.sizeDelta = {w, 0};
  if (GroupScreenText) {
    lantern::TweenPtr hide = Register(lantern::tween::Fade(GroupScreenText.get(), 0, secFade));
    Show(GroupScreenText.get(), false);
  }
}

Task PanelStory::IE_ScreenShake() {
  lantern::TweenPtr shake = Register(lantern::tween::ShakePosition(gameObject(), 1.2f, 30.0f, 10, 90, true));
  co_await shake->Wait();
}

Task PanelStory::IE_DarkIn() {
  Show(Black.get(), true);
  if (!Black) co_return;
  lantern::TweenPtr fade = Register(lantern::tween::Fade(Black.get(), 1, secFade));
  co_await fade->Wait();
}

Task PanelStory::IE_DarkOut() {
  if (!Black) co_return;
  lantern::TweenPtr fade = Register(lantern::tween::Fade(Black.get(), 0, secFade));
  co_await fade->Wait();
  // Switched off after the fade has ended; done earlier, the layer would vanish at once.
  Show(Black.get(), false);
}

Task PanelStory::IE_MemoryIn() {
  Show(Yellow.get(), true);
  if (!Yellow) co_return;
  // Stops at a quarter of full alpha, so the scene stays visible through the tint.
  lantern::TweenPtr fade = Register(lantern::tween::Fade(Yellow.get(), 0.25f, secFade));
  co_await fade->Wait();
}

Task PanelStory::IE_MemoryOut() {
  if (!Yellow) co_return;
  lantern::TweenPtr fade = Register(lantern::tween::Fade(Yellow.get(), 0, secFade));
  co_await fade->Wait();
  Show(Yellow.get(), false);
}

Task PanelStory::IE_CGIn(Picture scene) {
  // A null scene brings the layer back with the picture it already has.
  if (scene) {
    cgPicture = scene;
    ShowPicture(CG.get(), scene);
  }
  Show(CG.get(), true);
  if (!CG) co_return;
  lantern::TweenPtr fade = Register(lantern::tween::Fade(CG.get(), 1, secFade));
  co_await fade->Wait();
}

Task PanelStory::IE_CGOut() {
  if (!CG) co_return;
  lantern::TweenPtr fade = Register(lantern::tween::Fade(CG.get(), 0, secFade));
  co_await fade->Wait();
  Show(CG.get(), false);
}

Task PanelStory::IE_EndStory() {
  IsShowSkip(false);
  StartFade(GroupPlaceName.get(), 0, secFade);
  StartFade(GroupTalk.get(), 0, secFade);
  // The pictures are cleared after this wait, so they disappear behind the black layer. The plate
  // and talk box fades last secFade too and end along with it.
  co_await IE_DarkIn();
  for (RoleCtrl* role : objRole.Roles()) role->EndStory();
  backgroundPicture = cgPicture = headPicture = nullptr;
  ShowPicture(Background.get(), nullptr);
  ShowPicture(CG.get(), nullptr);
  ShowPicture(Head.get(), nullptr);
}
