/*
 * Each click handler acts on the fields the scene filled in and keeps nothing between clicks,
 * while the icon component does its work once, in Start.
 */
#include "game/ui/one_purpose_buttons.h"

#include "engine/device/clipboard.h"
#include "engine/device/url_opener.h"
#include "engine/scene/registry.h"
#include "game/ui/item_icon.h"

LANTERN_TYPE(ButtonOpenUrl) {
  t.Field("strUrl", &ButtonOpenUrl::strUrl);
  t.Method("OnClickOpenUrl", &ButtonOpenUrl::OnClickOpenUrl);
}

LANTERN_TYPE(BtnActiveObj) {
  t.Field("target", &BtnActiveObj::target);
  t.Field("Active", &BtnActiveObj::Active);
  t.Method("SetTargetActive", &BtnActiveObj::SetTargetActive);
}

LANTERN_TYPE(CopyToClipboard) {
  t.Field("targetText", &CopyToClipboard::targetText);
  t.Method("OnClickCopyToClipboard", &CopyToClipboard::OnClickCopyToClipboard);
}

LANTERN_TYPE(InitLoadItemIcon) {
  t.Field("Image", &InitLoadItemIcon::Image);
  t.Field("ItemID", &InitLoadItemIcon::ItemID);
}

void ButtonOpenUrl::OnClickOpenUrl() {
  // The opener refuses anything but http:// and https:// (a scene's text
  // must not start programs or open local files).
  lantern::device::OpenUrl(strUrl);
}

// Sets a fixed state and does not toggle: with Active false, a second click leaves the target
// hidden.
void BtnActiveObj::SetTargetActive() {
  if (auto* o = target.get()) o->SetActive(Active);
}

void CopyToClipboard::OnClickCopyToClipboard() {
  // The label is read at the click, so the text it shows by then is copied; without a label the
  // clipboard is left alone.
  if (auto* t = targetText.get()) lantern::device::GetClipboard().SetText(t->text);
}

void InitLoadItemIcon::Start() {
  if (auto* img = Image.get()) ItemIcon::Show(*img, ItemID);
}
