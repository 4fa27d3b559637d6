// Small components a button's click calls: open a web page, show or hide an
// object, copy a label's text to the clipboard; and a picture that shows an
// item's icon when it starts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class ButtonOpenUrl : public lantern::Component {
 public:
  std::string strUrl;
  // Opens `strUrl` in the browser; only http and https addresses are opened.
  void OnClickOpenUrl();
};

class BtnActiveObj : public lantern::Component {
 public:
  lantern::Ref<lantern::Object> target;
  bool Active = false;
  void SetTargetActive();
};

class CopyToClipboard : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> targetText;
  void OnClickCopyToClipboard();
};

class InitLoadItemIcon : public lantern::Component {
 public:
  lantern::Ref<lantern::Image> Image;
  int32_t ItemID = 0;
  void Start() override;
};
