/*
 * Drives the login screen: enabling it shows the link code, fades the background in and starts the
 * blink, while Update compares the code each frame.
 */
#include "game/net/panel_login.h"

#include "engine/scene/registry.h"
#include "game/base/system_data.h"
#include "game/ui/graphic_fade.h"

LANTERN_TYPE(PanelLogin) {
  t.Field("imgBg", &PanelLogin::imgBg);
  t.Field("imgLogo", &PanelLogin::imgLogo);
  t.Field("imgStart", &PanelLogin::imgStart);
  t.Field("linkID", &PanelLogin::linkID);
}

void PanelLogin::ShowLinkCode() {
  if (!linkID) return;
  // Remembering the code lets Update rewrite the label only on a change; the initial -2 differs
  // from -1, the value for no code.
  shownCode_ = SystemData::Link_Code;
  linkID->text = shownCode_ == -1 ? "" : std::to_string(shownCode_);
}

void PanelLogin::Update() {
  if (shownCode_ != SystemData::Link_Code) ShowLinkCode();
}

void PanelLogin::OnEnable() {
  ShowLinkCode();
  StartSequence(IE_ShowBg(), "PanelLogin bg");
  if (imgStart) seq = StartSequence(GraphicFade::Pulse(imgStart.get(), 1, 1.2f), "PanelLogin blink");
}

lantern::Task PanelLogin::IE_ShowBg() {
  co_await lantern::EndOfFrame();
  if (!imgBg) co_return;
  imgBg->sprite = "scene_99/scene_99";  // bundle scene_99, picture scene_99
  // Starts transparent, so the fade runs from 0 to 1 over 1.5 seconds.
  imgBg->color.a = 0;
  co_await GraphicFade::FadeTo(imgBg.get(), 1, 1.5f);
}

void PanelLogin::OnDisable() {
  // Deactivation stops the blink with the object's other sequences.
  seq = {};
}

void PanelLogin::OnDestroy() {
  for (auto* img : {imgBg.get(), imgLogo.get(), imgStart.get()})
    if (img) img->sprite.clear();
}
