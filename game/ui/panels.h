// The generic popups: a tip, a confirmation (plain or paying), one- and
// two-field text input, and the loading cover.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/ui/check_box_info.h"
#include "game/ui/popup_contracts.h"
#include "game/ui/ui_popup.h"

class PanelTip : public UIPopup {
 public:
  lantern::Ref<lantern::Text> TextSrc;
  std::function<void()> CallBack;

  void ShowTip(const std::string& src, std::function<void()> callback);
  // The callback runs when the tip starts closing, by either close.
  void Hide() override;
};

class PanelCheckBox : public UIPopup {
 public:
  lantern::Ref<lantern::Text> TextTitle, TextSrc, TextPay, TextNo, TextYes;
  lantern::Ref<lantern::Object> ObjOK, ObjPay;
  lantern::Ref<lantern::Image> ImgPayIcon;
  std::function<void(bool)> Callback;

  void ShowCheck(const CheckBoxInfo& info);
  void OnClickOk();
  void OnClickNo();

 private:
  void Answer(bool yes);
};

class PanelInputOne : public UIPopup {
 public:
  lantern::Ref<lantern::Text> Title;
  lantern::Ref<lantern::InputField> Name;
  std::function<void(std::string)> input_callback;

  void Pop(int Titlepkey, std::function<void(std::string)> callback);
  void OnClickOK();
};

class PanelInputTwo : public UIPopup {
 public:
  lantern::Ref<lantern::Text> Title, textSrcTitle, textSrcValue, ValueTitle_1, ValueTitle_2;
  lantern::Ref<lantern::Object> objSrc;
  lantern::Ref<lantern::InputField> Value_1, Value_2;
  lantern::Ref<lantern::Object> objShow;  // the show-passwords toggle, shown when a field is masked
  std::function<void(std::string, std::string)> input_callback;
  std::function<bool(const std::string&, const std::string&)> input_check;  // none: every entry goes

  // `valuetitlepkey`: the given value's title key (0: the row keeps the
  // template's state), then the two inputs' title keys.
  void Pop(int titlepkey, const std::vector<int>& valuetitlepkey,
           std::function<void(std::string, std::string)> callback, const std::string& srcvalue,
           const InputTwoOptions& options = {});
  void OnClickOK();
  // Shows the masked entries as typed, or masks them again.
  void OnClickShow();

 private:
  bool masked_1_ = false, masked_2_ = false, shown_ = false;
};

// The loading cover: shown while the popup manager's hold count is above
// zero; a pulse fades its image while it is shown.
class PanelLoading : public lantern::Component {
 public:
  lantern::Ref<lantern::Image> imgLoad;
  lantern::Ref<lantern::Text> textLoad;
  std::shared_ptr<lantern::TweenSequence> seq;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void setText(const std::string& str);
};
