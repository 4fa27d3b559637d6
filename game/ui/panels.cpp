/*
 * Fills the popups' labels and hands the player's answer to a stored callback. A Show or Pop call
 * sets the texts and keeps the callback; a click handler then passes on the answer and starts the
 * close inherited from UIPopup. The tip has no answer to give, so its callback runs from Hide,
 * which the base class calls as a close begins. PanelLoading stands apart: it is no UIPopup and
 * only runs a looping fade and a message.
 */
#include "game/ui/panels.h"

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/ui/item_icon.h"
#include "game/ui/layout_helpers.h"

using lantern::Color;

LANTERN_TYPE(PanelTip) {
  t.Base<UIPopup>();
  t.Field("TextSrc", &PanelTip::TextSrc);
}

LANTERN_TYPE(PanelCheckBox) {
  t.Base<UIPopup>();
  t.Field("TextTitle", &PanelCheckBox::TextTitle);
  t.Field("TextSrc", &PanelCheckBox::TextSrc);
  t.Field("ObjOK", &PanelCheckBox::ObjOK);
  t.Field("ObjPay", &PanelCheckBox::ObjPay);
  t.Field("TextPay", &PanelCheckBox::TextPay);
  t.Field("ImgPayIcon", &PanelCheckBox::ImgPayIcon);
  t.Field("TextNo", &PanelCheckBox::TextNo);
  t.Field("TextYes", &PanelCheckBox::TextYes);
  t.Method("OnClickOk", &PanelCheckBox::OnClickOk);
  t.Method("OnClickNo", &PanelCheckBox::OnClickNo);
}

LANTERN_TYPE(PanelInputOne) {
  t.Base<UIPopup>();
  t.Field("Title", &PanelInputOne::Title);
  t.Field("Name", &PanelInputOne::Name);
  t.Method("OnClickOK", &PanelInputOne::OnClickOK);
}

LANTERN_TYPE(PanelInputTwo) {
  t.Base<UIPopup>();
  t.Field("Title", &PanelInputTwo::Title);
  t.Field("objSrc", &PanelInputTwo::objSrc);
  t.Field("textSrcTitle", &PanelInputTwo::textSrcTitle);
  t.Field("textSrcValue", &PanelInputTwo::textSrcValue);
  t.Field("ValueTitle_1", &PanelInputTwo::ValueTitle_1);
  t.Field("ValueTitle_2", &PanelInputTwo::ValueTitle_2);
  t.Field("Value_1", &PanelInputTwo::Value_1);
  t.Field("Value_2", &PanelInputTwo::Value_2);
  t.Field("objShow", &PanelInputTwo::objShow);
  t.Method("OnClickOK", &PanelInputTwo::OnClickOK);
  t.Method("OnClickShow", &PanelInputTwo::OnClickShow);
}

LANTERN_TYPE(PanelLoading) {
  t.Field("imgLoad", &PanelLoading::imgLoad);
  t.Field("textLoad", &PanelLoading::textLoad);
}

namespace {
std::string Key(int pkey) {
  return Localization::GetString(pkey);
}
const Color kGray{0.5f, 0.5f, 0.5f, 1};
}  // namespace

// ---- PanelTip

void PanelTip::ShowTip(const std::string& src, std::function<void()> callback) {
  CallBack = std::move(callback);
  SetText(TextSrc, src);
}

void PanelTip::Hide() {
  if (!CallBack) return;
  // The member is emptied before the call, so a callback that leads back to Hide does not run
  // twice, and one that shows a new tip here keeps the callback it has just set.
  auto cb = std::move(CallBack);
  CallBack = nullptr;
  cb();
}

// ---- PanelCheckBox

void PanelCheckBox::ShowCheck(const CheckBoxInfo& info) {
  // An item id above zero chooses the paying layout; zero or less shows the plain button and
  // leaves the price and icon untouched.
  bool paying = info.itemid > 0;
  if (ObjOK) ObjOK->SetActive(!paying);
  if (ObjPay) ObjPay->SetActive(paying);
  if (paying) {
    SetText(TextPay, std::to_string(info.paycount));
    if (lantern::Image* icon = ImgPayIcon.get()) ItemIcon::Show(*icon, info.itemid);
    // Owning exactly the price is enough: with a paycount of 5, four items grey the price and lock
    // the button, five leave it open.
    bool short_of = SystemData::PlayerData.GetItemNums(info.itemid) < info.paycount;
    Color c = short_of ? kGray : Color::White();
    // White is written as well as grey, so a panel shown again after a shortage does not stay
    // grey.
    if (lantern::Text* t = TextPay.get()) t->color = c;
    if (lantern::Image* i = ImgPayIcon.get()) i->color = c;
    if (ObjPay)
      if (auto* b = ObjPay->GetComponent<lantern::Button>()) b->interactable = !short_of;
  }
  SetText(TextTitle, Key(info.title));
  SetText(TextSrc, info.src);
  // A zero id leaves the button's caption as it stands.
  if (info.nostrid != 0) SetText(TextNo, Key(info.nostrid));
  if (info.yesstrid != 0) SetText(TextYes, Key(info.yesstrid));
  Callback = info.callback;
}

void PanelCheckBox::Answer(bool yes) {
  // Both buttons come through here, and the guard drops taps made while the popup is shrinking, so
  // an answer is not followed by a second one.
  if (closing()) return;
  if (Callback) Callback(yes);
  OnClickClose();
}

void PanelCheckBox::OnClickOk() {
  Answer(true);
}
void PanelCheckBox::OnClickNo() {
  Answer(false);
}

// ---- PanelInputOne

void PanelInputOne::Pop(int Titlepkey, std::function<void(std::string)> callback) {
  SetText(Title, Key(Titlepkey));
  input_callback = std::move(callback);
}

void PanelInputOne::OnClickOK() {
  if (closing()) return;
  // An empty entry is passed on like any other, and the popup closes whatever the callback does
  // with it.
  if (input_callback) input_callback(Name ? Name->text() : std::string());
  OnClickClose();
}

// ---- PanelInputTwo

void PanelInputTwo::Pop(int titlepkey, const std::vector<int>& keys,
                        std::function<void(std::string, std::string)> callback, const std::string& srcvalue,
                        const InputTwoOptions& options) {
  SetText(Title, Key(titlepkey));
  // The list is read by position and may be short: {0, 11, 12} skips the given value's row and
  // titles the inputs with keys 11 and 12, while {0, 11} leaves the second input's title alone.
  int first = keys.size() > 0 ? keys[0] : 0;
  if (first != 0) {
    if (objSrc) objSrc->SetActive(true);
    SetText(textSrcTitle, Key(first));
    SetText(textSrcValue, srcvalue);
  }
  if (keys.size() > 1) SetText(ValueTitle_1, Key(keys[1]));
  if (keys.size() > 2) SetText(ValueTitle_2, Key(keys[2]));
  masked_1_ = options.masked_1;
  masked_2_ = options.masked_2;
  // Each Pop starts with the entries masked again, even if the player had revealed them before.
  shown_ = false;
  if (Value_1) Value_1->SetMasked(masked_1_);
  if (Value_2) Value_2->SetMasked(masked_2_);
  if (objShow) objShow->SetActive(masked_1_ || masked_2_);
  input_callback = std::move(callback);
  input_check = options.check;
}

void PanelInputTwo::OnClickOK() {
  if (closing()) return;
  std::string one = Value_1 ? Value_1->text() : std::string();
  std::string two = Value_2 ? Value_2->text() : std::string();
  // The check reads both strings before they are moved into the callback. A refusal returns before
  // OnClickClose, so closing() stays false and OK can be tapped again.
  if (input_check && !input_check(one, two)) return;
  if (input_callback) input_callback(std::move(one), std::move(two));
  OnClickClose();
}

void PanelInputTwo::OnClickShow() {
  shown_ = !shown_;
  // The toggle only affects fields that were asked to be masked: with masked_1_ true and masked_2_
  // false, the first field switches and the second stays readable.
  if (Value_1) Value_1->SetMasked(masked_1_ && !shown_);
  if (Value_2) Value_2->SetMasked(masked_2_ && !shown_);
}

// ---- PanelLoading

void PanelLoading::Start() {
  lantern::Image* img = imgLoad.get();
  // Without an image no sequence is built, which is why OnEnable and OnDisable test seq first.
  if (!img) return;
  seq = lantern::tween::NewSequence();
  seq->Append(lantern::tween::Fade(img, 0.f, 1.2f));
  seq->Append(lantern::tween::Fade(img, 1.f, 1.2f));
  // One pulse takes 1.2 + 1.2 = 2.4 seconds and repeats without end. Auto-kill is off because
  // OnDisable completes this sequence and OnEnable restarts the same one.
  seq->SetLoops(-1).SetAutoKill(false).SetTarget(img);
}

void PanelLoading::OnEnable() {
  if (seq) seq->Restart();
}

void PanelLoading::OnDisable() {
  if (seq) seq->Complete();
  // Clears the message, so the next show does not begin with the old one.
  SetText(textLoad, "");
}

void PanelLoading::setText(const std::string& str) {
  SetText(textLoad, str);
}
