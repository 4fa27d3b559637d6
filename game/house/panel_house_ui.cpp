/*
 * Fades a set of images and texts according to how long ago the last touch was. Every touch event
 * runs ShowUI, which replaces the waiting sequence; only a wait that reaches its end calls HideUI.
 * The isShow flag keeps touches on a visible overlay from starting a fade.
 */
#include "game/house/panel_house_ui.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/ui/ui_manager.h"

LANTERN_TYPE(PanelHouseUI) {
  t.Field("Images", &PanelHouseUI::Images);
  t.Field("Texts", &PanelHouseUI::Texts);
  t.Field("fFadeTime", &PanelHouseUI::fFadeTime);
  t.Field("isShow", &PanelHouseUI::isShow);
}

void PanelHouseUI::Start() {
  ShowUI();
}

void PanelHouseUI::OnEnable() {
  UIManager::EventTouch.Remove(touch_);
  // The old subscription is removed first, so one touch never runs ShowUI twice.
  touch_ = UIManager::EventTouch.Add(this, [this] { ShowUI(); });
}

void PanelHouseUI::OnDisable() {
  UIManager::EventTouch.Remove(touch_);
}

void PanelHouseUI::ShowUI() {
  // Each touch starts the quiet time again.
  StopSequence(quiet_);
  quiet_ = StartSequence(IE_Quiet(), "HouseUI");
  // With isShow true from the beginning, the call from Start only sets the wait going and leaves
  // the colours alone.
  if (!isShow) {
    lantern::Log::Info("House overlay shown");
    UIDoFade(ShownAlpha);
  }
  isShow = true;
}

lantern::Task PanelHouseUI::IE_Quiet() {
  co_await lantern::WaitSeconds(HideAfterSeconds);
  HideUI(lantern::Clock::Get().Now());
}

void PanelHouseUI::HideUI(lantern::WallTime) {
  isShow = false;
  lantern::Log::Info("House overlay hidden");
  UIDoFade(HiddenAlpha);
}

void PanelHouseUI::UIDoFade(float endvalue) {
  // Fades still running are stopped first; otherwise a touch in the middle of fading out would
  // leave two tweens pulling the same alpha in different directions.
  for (auto& t : tweens_)
    if (t) t->Kill();
  tweens_.clear();
  for (auto& img : Images)
    if (auto* i = img.get()) tweens_.push_back(lantern::tween::Fade(i, endvalue, fFadeTime));
  // Texts stay a little clearer than the pictures behind them while shown.
  float text = endvalue > HiddenAlpha ? endvalue + TextLift : endvalue;
  for (auto& txt : Texts)
    if (auto* x = txt.get()) tweens_.push_back(lantern::tween::Fade(x, text, fFadeTime));
}
