/*
 * Fills the wardrobe from the server and sends the player's choices back to it. Refresh asks for
 * the owned items, and ReceiveGetClothes passes the ids to RefreshContent, which fits the row list
 * to them. A click on a row runs its stored callback into SendWearClothes. The reply updates
 * SystemData::ManData, against which the rows then judge themselves again. Rows read the worn ids
 * from ManData and keep no copy, so it must be up to date before they refresh. Layout runs last,
 * once each row has settled whether it is visible.
 */
#include "game/house/panel_clothes.h"

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/list_rows.h"
#include "game/house/sys_house.h"
#include "game/net/packet.h"
#include "game/ui/item_icon.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(G_Cloth) {
  t.Field("imgIcon", &G_Cloth::imgIcon);
  t.Field("textName", &G_Cloth::textName);
  t.Field("textWear", &G_Cloth::textWear);
  t.Field("btnWear", &G_Cloth::btnWear);
  t.Field("objWorn", &G_Cloth::objWorn);
  t.Field("colorWearText", &G_Cloth::colorWearText);
  t.Method("OnClickChange", &G_Cloth::OnClickChange);
}

LANTERN_TYPE(PanelClothes) {
  t.Base<UIPopup>();
  t.Field("transContent", &PanelClothes::transContent);
  t.Field("rowHeight", &PanelClothes::rowHeight);
  t.Method("OnClickClothes", &PanelClothes::OnClickClothes);
}

namespace {

// While the man wears this skin, ViewOf marks hats and back items unusable.
constexpr int kPlainOutfit = 2020010;
// Values of the sheet's ClothesType, one for each slot the man can fill. An item is compared only
// with what is worn in its own slot.
constexpr int kSkin = 1, kHat = 2, kBack = 3;
const lantern::Color kGrey{0.55f, 0.55f, 0.55f, 1};

void Hold(bool on) {
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(on);
}
void Tip(const std::string& s) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(s);
}

}  // namespace

// ---- G_Cloth

G_Cloth::View G_Cloth::ViewOf(int itemid, int clothesType, bool known, int skin, int head, int back) {
  View v;
  v.known = known;
  if (!known) return v;
  // An item of a type outside these three never counts as worn, so its row keeps the button and
  // not the mark.
  bool worn = (clothesType == kSkin && itemid == skin) || (clothesType == kHat && itemid == head) ||
              (clothesType == kBack && itemid == back);
  v.shown = !worn;
  // Skins stay usable whatever is worn, or the man could not change out of the plain outfit. With
  // skin 2020010 on, a hat gives false and another skin gives true; with a different skin on, both
  // give true.
  v.usable = clothesType == kSkin || skin != kPlainOutfit;
  return v;
}

// Also runs on rows already in use, so the id and callback of the earlier item are both replaced.
// The id must be set before Refresh, which looks the item up by it.
void G_Cloth::SetData(int itemid, std::function<void(int)> callback) {
  iItemID = itemid;
  onClickCallBack = std::move(callback);
  gameObject()->SetName("G_Cloth_" + std::to_string(itemid));
  Refresh();
}

bool G_Cloth::Refresh() {
  const auto* row = Game::sheetItems.Get(iItemID);
  const auto& man = SystemData::ManData;
  // The type 0 given for a missing row is never compared, because ViewOf returns early when known
  // is false.
  View v = ViewOf(iItemID, row ? row->ClothesType : 0, row != nullptr, man.iSkin, man.iHead, man.iBack);
  if (!v.known) {
    // An item the sheet does not know: its row stays out of sight (and in
    // the panel's list, to be reused).
    lantern::Log::Warning("Clothing without an item row left out of the wardrobe: " +
                          std::to_string(iItemID));
    gameObject()->SetActive(false);
    return false;
  }
  // A reused row may have been hidden by an unknown item before, so it has to be switched on
  // again.
  gameObject()->SetActive(true);
  if (auto* b = btnWear.get()) {
    b->gameObject()->SetActive(v.shown);
    b->interactable = v.usable;
  }
  if (auto* w = objWorn.get()) w->SetActive(!v.shown);
  if (auto* t = textWear.get()) t->color = v.usable ? colorWearText : kGrey;
  if (auto* i = imgIcon.get()) ItemIcon::Show(*i, iItemID);
  if (auto* t = textName.get()) t->text = Localization::GetString(iItemID);
  return true;
}

void G_Cloth::OnClickChange() {
  if (onClickCallBack) onClickCallBack(iItemID);
}

// ---- PanelClothes

void PanelClothes::OnClickClothes() {
  if (gameObject()->activeSelf()) return;
  gameObject()->SetActive(true);
}

void PanelClothes::Refresh() {
  // The loading cover goes up only when the request was really sent; otherwise no reply would come
  // to take it down.
  if (SysHouse::SendToServer(Packet::GetClothes([this](const std::string& b) { ReceiveGetClothes(b); })))
    Hold(true);
}

void PanelClothes::ReceiveGetClothes(const std::string& body) {
  lantern::Log::Info("Receive Get Clothes");
  // The cover comes down before the reply is decoded, so the failure path below releases it too.
  Hold(false);
  auto m = PacketDefine::Decode<PacketDefine::GetClothesList>(body);
  if (!m.ok()) {
    Tip("_Get Clothes Fail\nCode:" + m.error_code);
    return;
  }
  RefreshContent(m.items);
}

bool PanelClothes::CreateClothes(size_t count) {
  auto* content = transContent.get();
  return content && ListRows::Grow(listClothes, count, content, "G_Cloth");
}

void PanelClothes::RefreshContent(const std::vector<int>& items) {
  if (!CreateClothes(items.size())) return;
  // Rows beyond the list go, and leave the list with their objects.
  while (listClothes.size() > items.size()) {
    lantern::Destroy(listClothes.back()->gameObject());
    listClothes.pop_back();
  }
  for (size_t i = 0; i < items.size(); ++i)
    listClothes[i]->SetData(items[i], [this](int id) { SendWearClothes(id); });
  // Has to follow SetData, which decides for each row whether it is active and so takes up space.
  Layout();
}

// Packs the visible rows without gaps by counting only active ones. With three rows and the middle
// one hidden, the third is placed at index 1 and the content becomes 2 * 170 = 340 high.
void PanelClothes::Layout() {
  auto* content = transContent.get();
  if (!content) return;
  int shown = 0;
  for (auto* row : listClothes) {
    lantern::Object* o = row->gameObject();
    if (!o->activeSelf()) continue;
    ListRows::Place(o, size_t(shown), rowHeight);
    ++shown;
  }
  content->rect.sizeDelta.y = float(shown) * rowHeight;
}

void PanelClothes::SendWearClothes(int itemid) {
  if (SysHouse::SendToServer(
          Packet::WearClothes(itemid, [this](const std::string& b) { ReceiveWearClothes(b); })))
    Hold(true);
}

void PanelClothes::ReceiveWearClothes(const std::string& body) {
  lantern::Log::Info("Receive Wear Clothes");
  Hold(false);
  auto m = PacketDefine::Decode<PacketDefine::WearClothes>(body);
  if (!m.ok()) {
    Tip("_Wear Clothes Fail\nCode:" + m.error_code);
    return;
  }
  // The new worn ids go in first, since Refresh compares each row with them. Every row is
  // refreshed, not just the clicked one: the item taken off gets its button back, and a change of
  // skin can lock or unlock all hats and back items.
  SystemData::ManData.SetWear(m);
  if (SysHouse::instance) SysHouse::instance->RefreshManClothes();
  for (auto* row : listClothes) row->Refresh();
  Layout();
}
