/*
 * Plays the show and close animations of popups and full-screen panels. OnEnable starts the
 * opening tween and then calls Refresh; a close runs Hide first, waits for the reverse tween and
 * only then removes or deactivates the object. Both directions share myTween, and each kills the
 * earlier tween so that two never drive the same value.
 */
#include "game/ui/ui_popup.h"

#include <utility>

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(UIPopup) {
  t.Field("Base", &UIPopup::Base);
  t.Field("ScaleSec", &UIPopup::ScaleSec);
  t.Method("OnClickClose", &UIPopup::OnClickClose);
  t.Method("OnClickHide", &UIPopup::OnClickHide);
}

LANTERN_TYPE(UIFullScreen) {
  t.Field("Base", &UIFullScreen::Base);
  t.Field("FadeSec", &UIFullScreen::FadeSec);
  t.Method("OnClickClose", &UIFullScreen::OnClickClose);
}

lantern::Object* UIPopup::ScaledRoot() {
  return Base ? Base.get() : gameObject();
}

void UIPopup::OnEnable() {
  // A popup closed by hiding keeps its component, so the flag must be reset or it could not be
  // closed after its next show.
  closing_ = false;
  if (UIPopupMgr::instance) UIPopupMgr::instance->ActiveLoading(false);
  lantern::Object* root = ScaledRoot();
  if (myTween) myTween->Kill();
  root->transform.localScale = {0, 0, 0};
  myTween = lantern::tween::Scale(root, 1.f, ScaleSec);
  Refresh();
}

void UIPopup::OnClickClose() {
  if (closing_) return;
  // Set before the sequence starts, so a Hide or onClose that asks for a close again returns at
  // once.
  closing_ = true;
  StartSequence(IE_Close(true), "IE_Close");
}

void UIPopup::OnClickHide() {
  if (closing_) return;
  closing_ = true;
  StartSequence(IE_Close(false), "IE_Hide");
}

lantern::Task UIPopup::IE_Close(bool destroy) {
  Hide();
  // The callback is taken out before it runs, so a popup that is hidden and shown again does not
  // call it a second time.
  if (auto done = std::exchange(onClose, nullptr)) done();
  if (myTween) myTween->Kill();
  myTween = lantern::tween::Scale(ScaledRoot(), 0.f, ScaleSec);
  co_await myTween->Wait();
  if (destroy)
    lantern::Destroy(gameObject());
  else
    gameObject()->SetActive(false);
}

void UIFullScreen::OnEnable() {
  if (lantern::CanvasGroup* g = Base.get()) {
    if (myTween) myTween->Kill();
    g->alpha = 0;
    myTween = lantern::tween::Fade(g, 1.f, FadeSec);
  }
  Refresh();
}

void UIFullScreen::OnClickClose() {
  StartSequence(IE_FadeOut(), "IE_FadeOut");
}

lantern::Task UIFullScreen::IE_FadeOut() {
  Hide();
  // Without a group there is nothing to fade, and the panel is deactivated at once.
  if (lantern::CanvasGroup* g = Base.get()) {
    if (myTween) myTween->Kill();
    myTween = lantern::tween::Fade(g, 0.f, FadeSec);
    co_await myTween->Wait();
  }
  // Hidden, not left transparent: an invisible panel would swallow every tap
  // under it, and the next show would run no fade-in and no Refresh.
  gameObject()->SetActive(false);
}
