/*
 * Keeps a count of reasons to show the loading cover and creates popups from templates by name. A
 * Pop call goes through CreateUIObjAtMe, which raises the count, loads the template and copies it
 * under this manager; the call then looks up the component it needs in the copy and hands it the
 * arguments. The count in LoadingPage is shared by popup creation and by outside callers of
 * ActiveLoading, and ShowCover turns it into the cover's visibility. A creation that succeeds
 * returns with its hold still owed or already released by the popup; a creation that fails
 * releases it here.
 */
#include "game/ui/ui_popup_mgr.h"

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/ui/panels.h"
#include "game/ui/prefeb.h"

LANTERN_TYPE(UIPopupMgr) {
  t.Field("Loading", &UIPopupMgr::Loading);
  t.Field("LoadingPage", &UIPopupMgr::LoadingPage);
}

namespace {
// Accepts null, so the result of a failed creation can be passed straight in.
template <class T>
T* Find(lantern::Object* o) {
  return o ? o->GetComponentInChildren<T>(true) : nullptr;
}
template <class T>
T* FindOrWarn(lantern::Object* o, const char* what) {
  // Warns only when the object exists but lacks the component. A null object stays silent here,
  // because its creation has already failed and given its hold back.
  T* c = Find<T>(o);
  if (o && !c) lantern::Log::Warning(std::string("Template ") + o->name() + " has no " + what);
  return c;
}
}  // namespace

// Applies the count at once, so the cover's active state from the scene is brought into line with
// LoadingPage before anyone raises it.
void UIPopupMgr::Awake() {
  instance = this;
  ShowCover();
}

void UIPopupMgr::ActiveLoading(bool isactive) {
  LoadingPage += isactive ? 1 : -1;
  // Without the clamp a stray release would leave -1, and the next raise would reach only 0 and
  // show no cover.
  if (LoadingPage < 0) {
    lantern::Log::Warning("Loading Page < 0 數量不對");
    LoadingPage = 0;
  }
  ShowCover();
}

void UIPopupMgr::ShowCover() {
  PanelLoading* l = Loading.get();
  if (!l) return;
  lantern::Object* o = l->gameObject();
  // Lowerings come through here too. A popup created after the cover is placed above it at first;
  // when it releases its own hold while another remains, the cover moves back to the top.
  bool show = LoadingPage > 0;
  // The cover is drawn over every popup while it is up.
  if (show) o->SetAsLastSibling();
  if (o->activeSelf() != show) o->SetActive(show);
}

void UIPopupMgr::SetLoadingText(const std::string& str) {
  if (PanelLoading* l = Loading.get()) l->setText(str);
}

lantern::Object* UIPopupMgr::CreateUIObjAt(lantern::Object* parent, const std::string& filename) {
  // The hold must be taken before the copy is made, since a popup may release it while Instantiate
  // is still running. Taken afterwards, that release would be clamped at 0 and the later raise
  // would leave the cover up.
  ActiveLoading(true);
  auto doc = UIPrefeb::LoadResourcesPrefeb(filename);
  lantern::Object* o = doc ? lantern::Instantiate(*doc, parent) : nullptr;
  if (!o) {
    // Nothing will be shown to lower the cover: lower it here.
    ActiveLoading(false);
    return nullptr;
  }
  return o;
}

lantern::Object* UIPopupMgr::CreateUIObjAtMe(const std::string& filename) {
  return CreateUIObjAt(gameObject(), filename);
}

void UIPopupMgr::PopTip(const std::string& str, std::function<void()> callback) {
  lantern::Log::Info("Tip: " + str);
  // Recorded before the creation, so both values are there even when the template fails to load.
  // The callback is copied here because it is moved into the panel below.
  lastTip = str;
  lastTipCallback = callback;
  lantern::Object* o = CreateUIObjAtMe("Panel_TipBox");
  if (!o) return;
  // Points at the newest tip only; an earlier tip that is still open is not closed by this.
  objTip.Reset(o);
  if (auto* tip = FindOrWarn<PanelTip>(o, "PanelTip")) tip->ShowTip(str, std::move(callback));
}

void UIPopupMgr::PopTipByID(int id, std::function<void()> callback) {
  PopTip(Localization::GetString(id), std::move(callback));
}

void UIPopupMgr::PopCheck(CheckBoxInfo info) {
  if (auto* box = FindOrWarn<PanelCheckBox>(CreateUIObjAtMe("Panel_CheckBox"), "PanelCheckBox"))
    box->ShowCheck(info);
}

void UIPopupMgr::PopCheckByID(int id, CheckBoxInfo info) {
  // Replaces whatever src the caller had put in info.
  info.src = Localization::GetString(id);
  PopCheck(std::move(info));
}

void UIPopupMgr::PopInputName(int titlepkey, bool isgirl, std::function<void(std::string)> callback) {
  if (auto* p = FindOrWarn<IInputNamePopup>(CreateUIObjAtMe("Panel_InputName"), "name input"))
    p->Pop(titlepkey, isgirl, std::move(callback));
}

void UIPopupMgr::PopInputOne(int titlepkey, std::function<void(std::string)> callback) {
  if (auto* p = FindOrWarn<PanelInputOne>(CreateUIObjAtMe("Panel_InputOne"), "PanelInputOne"))
    p->Pop(titlepkey, std::move(callback));
}

void UIPopupMgr::PopInputTwo(int title, const std::vector<int>& titlepkey,
                             std::function<void(std::string, std::string)> callback,
                             const std::string& srcvalue, const InputTwoOptions& options) {
  if (auto* p = FindOrWarn<PanelInputTwo>(CreateUIObjAtMe("Panel_InputTwo"), "PanelInputTwo"))
    p->Pop(title, titlepkey, std::move(callback), srcvalue, options);
}

void UIPopupMgr::PopItem(const std::vector<int>& ids, const std::vector<int>& counts) {
  // Searches by interface, so whichever component in the template implements it receives the
  // items. PopTotalItem uses the same template through the interface's other method.
  if (auto* p = FindOrWarn<IItemListPopup>(CreateUIObjAtMe("Panel_GetItem"), "item list"))
    p->ShowItem(ids, counts);
}

void UIPopupMgr::PopTotalItem(const std::vector<ItemTotal>& totalitem) {
  if (auto* p = FindOrWarn<IItemListPopup>(CreateUIObjAtMe("Panel_GetItem"), "item list"))
    p->ShowTotalItem(totalitem);
}

void UIPopupMgr::PopGift(const PacketDefine::Gift& data) {
  if (auto* p = FindOrWarn<IGiftPopup>(CreateUIObjAtMe("Panel_Gift"), "gift contents")) p->SetData(data);
}

void UIPopupMgr::PopDailyGift() {
  // This popup takes no arguments, so no component is looked up and a failed creation needs no
  // further handling here.
  CreateUIObjAtMe("Panel_DailyGift");
}
void UIPopupMgr::PopBuyEnegry() {
  CreateUIObjAtMe("Panel_BuyEnegry");
}
