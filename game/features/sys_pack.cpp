/*
 * Two flows meet here. The list flow stores the server's pack ids in the player's HidePacks and
 * raises EventUpdatePack, on which the rows, the single-pack button and the red dot work out again
 * what to show. The purchase flow goes from a buy tap through PopBuyCheck to BuyPack, whose reply
 * sets the item counts and then starts the list flow again. The views keep no copy of the list:
 * each asks the player's data whenever it refreshes.
 */
#include "game/features/sys_pack.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/net/post_http.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(SysPack) {}

LANTERN_TYPE(PackView) {
  t.Field("iPackID", &PackView::iPackID);
  t.Field("textTitle", &PackView::textTitle);
  t.Field("textSrc", &PackView::textSrc);
  t.Field("textCash", &PackView::textCash);
  t.Field("objTag", &PackView::objTag);
  t.Method("OnClickBuy", &PackView::OnClickBuy);
}

LANTERN_TYPE(PanelPackDetial) {
  t.Base<UIPopup>();
  t.Field("view", &PanelPackDetial::view);
  t.Method("SetPackID", &PanelPackDetial::SetPackID);
  t.Method("OnClickBuy", &PanelPackDetial::OnClickBuy);
}

LANTERN_TYPE(G_PackItem) {
  t.Base<PackView>();
  t.Field("imgIcon", &G_PackItem::imgIcon);
}

LANTERN_TYPE(PanelPackList) {
  t.Field("packContent", &PanelPackList::packContent);
  t.Field("packItems", &PanelPackList::packItems);
  t.Method("OnClickClose", &PanelPackList::OnClickClose);
}

LANTERN_TYPE(BtnSinglePack) {
  t.Field("iPackIDs", &BtnSinglePack::iPackIDs);
  t.Field("objShow", &BtnSinglePack::objShow);
  t.Field("imgIcon", &BtnSinglePack::imgIcon);
  t.Method("OnClickOpenSinglePack", &BtnSinglePack::OnClickOpenSinglePack);
}

LANTERN_TYPE(G_RedPoint) {
  t.Field("myRedType", &G_RedPoint::myRedType);
  t.Field("myRedImg", &G_RedPoint::myRedImg);
}

namespace {
using AssignItem = Define::AssignItem;
PlayerData& Player() {
  return SystemData::PlayerData;
}
// HidePacks is unset until the first list arrives, and until then no pack counts as hidden here.
bool Hidden(int id) {
  const auto& hide = Player().HidePacks;
  return hide && std::find(hide->begin(), hide->end(), id) != hide->end();
}
// Text ids go in steps of ten per pack: pack 12 has its name at 9010120 and, in ShowPack, its
// description at 9010121.
std::string PackName(int id) {
  return ShopFlow::Text(9010000 + 10 * id);
}
}  // namespace

// ---- SysPack

bool SysPack::IsOffered(int id) {
  const auto* row = Game::sheetShopPack.Get(id);
  // With ConsumeTimes 0 the answer rests on IsPackShow alone; any other value keeps the pack on
  // offer whatever the list says.
  return row && (Player().IsPackShow(id) || row->ConsumeTimes != 0);
}

void SysPack::GetPack() {
  // The list is fetched without the cover: it is asked for after login and
  // nobody waits for it.
  if (auto* p = UIPopupMgr::instance) {
    lantern::Ref<SysPack> ref(this);
    // The sequence runs on the popup manager, not on this object, so the reply may come after
    // SysPack is gone; the Ref then drops it.
    p->StartSequence(Game::PostHttp(Packet::GetPack([ref](const std::string& body) {
                       if (auto* s = ref.get()) s->ReceiveGetPack(body);
                     })),
                     "PostHttp getpack");
  }
}

void SysPack::ReceiveGetPack(const std::string& body) {
  lantern::Log::Info("Receive GetPack");
  auto m = PacketDefine::Decode<PacketDefine::GetPack>(body);
  // A failed fetch keeps the list as it was and raises no event, so the views stay unchanged.
  if (!m.ok()) {
    ShopFlow::Tip("_Get Pack Fail\nCode:" + m.error_code);
    return;
  }
  // The list must be in place before the event, because the listeners read it during the call.
  Player().HidePacks = m.pack_ids;
  UIManager::EventUpdatePack.Invoke();
}

void SysPack::BuyPack(int id) {
  // One purchase at a time: a second one is dropped while the first is unanswered. When Send
  // returns false, the guard is given back here instead of by the reply.
  if (!buying_.Begin("pack purchase")) return;
  if (!ShopFlow::Send(Packet::BuyPack(id, ShopFlow::Bind(this, &SysPack::ReceiveBuyPack)))) buying_.End();
}

void SysPack::ReceiveBuyPack(const std::string& body) {
  auto m =
      ShopFlow::Receive<PacketDefine::BuyPack>("Receive BuyPack", body, &buying_, "_Buy Pack Fail\nCode:");
  if (!m) return;
  UpdateBuyPack(*m);
  // The purchase may have taken the pack off sale. Its reply sets only counts, so the list is
  // fetched again to bring the views up to date.
  GetPack();
}

// The reply carries totals, while the popup shows gains: with 100 Coin held and a total of 350 it
// shows 250. Cash is set but never listed as a gain, since it is what the player pays with.
void SysPack::UpdateBuyPack(const PacketDefine::BuyPack& reply) {
  const auto& r = reply.action_result;
  std::vector<int> ids, counts;
  // Gains are the totals less what is held before they are set.
  const int coins = r.game_coin - Player().GetItemNums(AssignItem::Coin);
  if (coins > 0) ids.push_back(AssignItem::Coin), counts.push_back(coins);
  for (auto [id, total] : {std::pair{r.item_1_id, r.item_1_total}, std::pair{r.item_2_id, r.item_2_total}}) {
    // An id of zero or less is an empty slot.
    if (id <= 0) continue;
    const int gain = total - Player().GetItemNums(id);
    if (gain > 0) ids.push_back(id), counts.push_back(gain);
    // Set inside the loop, so if both slots named the same item the second gain would be measured
    // from the first total and nothing would be shown twice.
    Player().UpdateItemNums(id, total);
  }
  Player().UpdateItemNums(AssignItem::Cash, r.shop_coin);
  Player().UpdateItemNums(AssignItem::Coin, r.game_coin);
  if (auto* p = UIPopupMgr::instance; p && !ids.empty()) p->PopItem(ids, counts);
}

// The id is padded to three digits: pack 7 gives gifeshop_coin_007.
std::string SysPack::IconName(int id) {
  char icon[32];
  std::snprintf(icon, sizeof icon, "gifeshop_coin_%03d", id);
  return icon;
}

// Without a row or a popup manager no box opens and `then` never runs. On "yes" it runs at once,
// without waiting for the server's reply.
void SysPack::PopBuyCheck(int id, std::function<void()> then) {
  const auto* row = Game::sheetShopPack.Get(id);
  auto* popups = UIPopupMgr::instance;
  if (!row || !popups) return;
  CheckBoxInfo info;
  info.src = Localization::Format(ShopFlow::Text(9000611), {row->Price, PackName(id)});
  info.itemid = AssignItem::Cash;
  info.paycount = row->Price;
  info.nostrid = 9000610;
  info.callback = [id, then = std::move(then)](bool ok) {
    if (!ok) return;
    // The instance is looked up when the box is answered, as it may have gone since the box
    // opened.
    if (SysPack::instance) SysPack::instance->BuyPack(id);
    if (then) then();
  };
  popups->PopCheck(std::move(info));
}

// ---- PackView, the detail popup and the rows

bool PackView::ShowPack() {
  if (!SysPack::IsOffered(iPackID)) {
    gameObject()->SetActive(false);
    return false;
  }
  // This needs no null check: IsOffered has just found the row.
  const auto* row = Game::sheetShopPack.Get(iPackID);
  SetText(textTitle, PackName(iPackID));
  SetText(textSrc, ShopFlow::Text(9010000 + 10 * iPackID + 1));
  SetText(textCash, std::to_string(row->Price));
  if (auto* t = objTag.get()) t->SetActive(row->ConsumeTimes == 0);
  gameObject()->SetActive(true);
  return true;
}

void PackView::OnClickBuy() {
  SysPack::PopBuyCheck(iPackID);
}

// The id is stored first because ShowPack reads it. If the pack is not on offer, the whole popup
// is hidden along with the view.
void PanelPackDetial::SetPackID(int id) {
  if (auto* v = view.get()) {
    v->iPackID = id;
    if (!v->ShowPack()) gameObject()->SetActive(false);
  }
}

void PanelPackDetial::OnClickBuy() {
  if (auto* v = view.get()) {
    SysPack::PopBuyCheck(v->iPackID, [ref = lantern::Ref<PanelPackDetial>(this)] {
      if (auto* p = ref.get()) p->OnClickClose();
    });
  }
}

void G_PackItem::Start() {
  // A row listens for its whole life: one hidden because its pack went off
  // sale shows again should the pack come back.
  UIManager::EventUpdatePack.Add(this, [this] { Refresh(); });
}

void G_PackItem::OnEnable() {
  Refresh();
}

void G_PackItem::Refresh() {
  // Icon and name follow the id even for a pack not on offer; ShowPack then decides whether the
  // row is seen.
  if (auto* i = imgIcon.get()) i->sprite = SysPack::IconName(iPackID);
  gameObject()->SetName("G_PackItem_" + std::to_string(iPackID));
  ShowPack();
}

void PanelPackList::OnEnable() {
  G_PackItem* first = packItems.empty() ? nullptr : packItems.front().get();
  lantern::Object* content = packContent.get();
  if (!first || !content) return;
  std::vector<int> ids;
  for (const auto& [id, row] : Game::sheetShopPack.GetEnumerator()) ids.push_back(id);
  // Sorting gives the rows a fixed order by pack id, whatever order the sheet is walked in.
  std::sort(ids.begin(), ids.end());
  // Rows are only added, never removed, so opening the page again reuses the earlier copies.
  while (packItems.size() < ids.size()) {
    lantern::Object* copy = lantern::Instantiate(first->gameObject(), content);
    auto* row = copy ? copy->GetComponent<G_PackItem>() : nullptr;
    // Without this exit the loop would never end, since a failed copy leaves packItems no longer
    // than before.
    if (!row) break;
    packItems.emplace_back(row);
  }
  for (size_t i = 0; i < packItems.size(); ++i) {
    G_PackItem* row = packItems[i].get();
    if (!row) continue;
    // Spare rows get id 0: with five rows and three packs the last two are hidden, as long as the
    // sheet has no pack 0.
    row->iPackID = i < ids.size() ? ids[i] : 0;
    row->Refresh();
  }
}

void PanelPackList::OnClickClose() {
  gameObject()->SetActive(false);
}

// ---- the single-pack button and the red dot

int BtnSinglePack::GetShowPack() const {
  // The order of iPackIDs is the priority: with 1 and 12 listed, 12 is chosen only when 1 is not
  // to be shown. Zero means that no pack is left.
  for (int id : iPackIDs) {
    if (Player().IsPackShow(id)) return id;
  }
  return 0;
}

void BtnSinglePack::Start() {
  // The list of packs usually arrives after the screen starts: decide again
  // on every change of it, not once.
  UIManager::EventUpdatePack.Add(this, [this] { RefreshShow(); });
  RefreshShow();
}

void BtnSinglePack::RefreshShow() {
  const int id = GetShowPack();
  lantern::Object* o = objShow.get() ? objShow.get() : gameObject();
  o->SetActive(id != 0);
  // With no pack to show, the icon keeps its last sprite, as its object is hidden anyway.
  if (auto* i = imgIcon.get(); i && id != 0) i->sprite = SysPack::IconName(id);
}

void BtnSinglePack::OnClickOpenSinglePack() {
  // Chosen again on the tap, so the popup follows the newest list and not the icon last drawn.
  int id = GetShowPack();
  if (id != 0 && UIManager::instance) UIManager::instance->PopSinglePack(id);
}

void G_RedPoint::Start() {
  UIManager::EventUpdatePack.Add(this, [this] { Refresh(); });
  Refresh();
}

void G_RedPoint::Refresh() {
  // Until the first list arrives the dot keeps the colour it was given in the scene.
  if (myRedType != Define::RedPointType::FreePack || !Player().HidePacks) return;
  auto* img = myRedImg.get();
  if (!img) return;
  // The dot goes out only when packs 1 and 12 are both hidden; with just one of them hidden it
  // stays red. It is made transparent, while its object stays active.
  img->color = (Hidden(1) && Hidden(12)) ? lantern::Color::Clear() : Define::Colors::RedTip();
}
