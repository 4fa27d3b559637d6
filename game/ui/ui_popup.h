// Bases of popups and full-screen panels. A popup scales its content root in
// when shown (lowering the loading cover its creation raised) and out before
// it is destroyed or hidden; a full-screen panel fades its group in and out.
#pragma once

#include <functional>

#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"

class UIPopup : public lantern::Component {
 public:
  lantern::Ref<lantern::Object> Base;  // the content root that is scaled
  float ScaleSec = 0.2f;
  lantern::TweenPtr myTween;
  // Called once when a close starts (the opener of the popup may come back).
  std::function<void()> onClose;

  virtual void Refresh() {}
  virtual void Hide() {}

  void OnEnable() override;
  // Close by destroy / close by hide. A close already under way ignores
  // further taps, so Hide runs once per close.
  void OnClickClose();
  void OnClickHide();
  lantern::TweenPtr GetTween() const { return myTween; }
  bool closing() const { return closing_; }

 private:
  lantern::Object* ScaledRoot();
  lantern::Task IE_Close(bool destroy);
  bool closing_ = false;
};

class UIFullScreen : public lantern::Component {
 public:
  lantern::Ref<lantern::CanvasGroup> Base;  // covers the whole panel
  float FadeSec = 0.35f;
  lantern::TweenPtr myTween;

  virtual void Refresh() {}
  virtual void Hide() {}

  void OnEnable() override;
  void OnClickClose();

 private:
  lantern::Task IE_FadeOut();
};
