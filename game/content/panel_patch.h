// The patch screen: background and logo, a pulsing loading picture and the
// progress text, whose first text is typed in and later ones replace it.
#pragma once

#include <string>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class PanelPatch : public lantern::Component {
 public:
  lantern::Ref<lantern::Image> imgBg, imgLogo, imgLoad;
  lantern::Ref<lantern::Text> textLoad;
  lantern::SequenceHandle seq;  // the running pulse
  bool isFirstText = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void SetText(const std::string& text);

 private:
  lantern::SequenceHandle typing_;
  lantern::Task TypeIn(std::string text, float seconds);
};

// The first `visible` shown characters of a rich text, with every tag before
// the cut kept whole, so a half-typed text never shows half a tag.
std::string RichTextPrefix(const std::string& text, size_t visible);
