// A label that shows the localized text of its key, refreshed when it first
// starts and whenever the UI root raises EventUpdateLocalization while it is shown.
#pragma once

#include "engine/scene/object.h"
#include "engine/ui/text.h"

class TextLocalization : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> text;  // the label on the same object by default
  int PKey = 1;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { Refresh(); }
  void Refresh();

 private:
  uint64_t listening_ = 0;  // the localization listener while shown
};
