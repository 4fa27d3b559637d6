// The house's one speech bubble: every character's line shows in it above
// the character, follows the character while shown, and fades out after
// 3.5 s. A new line replaces the one showing and gets its full time.
#pragma once

#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

class PanelTalk : public lantern::Component {
 public:
  static inline PanelTalk* instance = nullptr;

  lantern::Ref<lantern::Text> textTalk;
  lantern::Ref<lantern::Object> G_Talk;  // the bubble's frame, standing on the character
  lantern::Ref<lantern::CanvasGroup> groupTalk;
  lantern::Ref<lantern::Object> Target;
  bool isShow = false;

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void ShowTalk(lantern::Object* target, float height, const std::string& str);

 private:
  lantern::Task IE_Talk();
  lantern::SequenceHandle talking_;
};
