/*
 * Takes a purchase from the house button to the reward popup. Choosing a currency requests the
 * item ids, the reply fills the rows, a row opens the quantity dialog, and its buy button sends
 * the order. UseItemID carries the chosen currency through all of this: it must be set before the
 * dialog opens, because the price check and the purchase reply both read it. List and purchase
 * requests each have an in-flight guard that refuses a second one while the first is waiting. The
 * free draw's sparkle runs beside this on its own event.
 */
#include "game/features/sys_shop.h"

#include <algorithm>

#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/base/define.h"
#include "game/base/packet_define.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/features/sys_energy.h"
#include "game/ui/item_icon.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

// The quoted names are separate from the C++ identifiers: renaming a member leaves its registered
// name as it was. The buy action is not registered, as SetItem supplies it at run time.
LANTERN_TYPE(G_SellItem) {
  t.Field("ItemID", &G_SellItem::ItemID);
  t.Field("CoinID", &G_SellItem::CoinID);
  t.Field("Image", &G_SellItem::Image);
  t.Field("imageCoin", &G_SellItem::imageCoin);
  t.Field("Name", &G_SellItem::Name);
  t.Field("Price", &G_SellItem::Price);
  t.Field("BtnBuy", &G_SellItem::BtnBuy);
  t.Field("Held", &G_SellItem::Held);
  t.Method("OnClickBuy", &G_SellItem::OnClickBuy);
}

LANTERN_TYPE(PanelCoinShop) {
  t.Field("witchShop", &PanelCoinShop::witchShop);
  t.Field("textTitle", &PanelCoinShop::textTitle);
  t.Field("CoinShopContent", &PanelCoinShop::CoinShopContent);
  t.Field("sellItems", &PanelCoinShop::sellItems);
  t.Method("OnClickClose", &PanelCoinShop::OnClickClose);
}

LANTERN_TYPE(PanelWitchShop) {
  t.Field("imgBg", &PanelWitchShop::imgBg);
  t.Field("ObjGacha", &PanelWitchShop::ObjGacha);
  t.Field("ObjPacks", &PanelWitchShop::ObjPacks);
  t.Field("coinShop", &PanelWitchShop::coinShop);
  t.Field("ObjBuyItem", &PanelWitchShop::ObjBuyItem);
  t.Field("BtnBuy", &PanelWitchShop::BtnBuy);
  t.Field("ImgBtnBuy", &PanelWitchShop::ImgBtnBuy);
  t.Field("TextBtnBuy", &PanelWitchShop::TextBtnBuy);
  t.Field("TextBuyNum", &PanelWitchShop::TextBuyNum);
  t.Field("TextBuyName", &PanelWitchShop::TextBuyName);
  t.Field("ImgBuyItem", &PanelWitchShop::ImgBuyItem);
  t.Field("ObjBuyTip", &PanelWitchShop::ObjBuyTip);
  t.Field("objFreeGachaVfx", &PanelWitchShop::objFreeGachaVfx);
  t.Method("OnClickOpenCoinShop", &PanelWitchShop::OnClickOpenCoinShop);
  t.Method("OnClickOpenGacha", &PanelWitchShop::OnClickOpenGacha);
  t.Method("OnClickOpenPacks", &PanelWitchShop::OnClickOpenPacks);
  t.Method("OnClickOpenEnergy", &PanelWitchShop::OnClickOpenEnergy);
  t.Method("OnClickOpenBuyItemNum", &PanelWitchShop::OnClickOpenBuyItemNum);
  t.Method("OnClickAddBuyNum", &PanelWitchShop::OnClickAddBuyNum);
  t.Method("OnClickBuyCoinItem", &PanelWitchShop::OnClickBuyCoinItem);
  t.Method("OnClickBuy", &PanelWitchShop::OnClickBuy);
  t.Method("OnClickCloseBuyItem", &PanelWitchShop::OnClickCloseBuyItem);
  t.Method("OnClickClose", &PanelWitchShop::OnClickClose);
}

LANTERN_TYPE(BtnWitchShop) {
  t.Field("shopParent", &BtnWitchShop::shopParent);
  t.Field("objFreeGacha", &BtnWitchShop::objFreeGacha);
  t.Method("OnClickOpenShop", &BtnWitchShop::OnClickOpenShop);
}

namespace {
using AssignItem = Define::AssignItem;
constexpr int kMaxBuyNum = 999;
const lantern::Color kTextActive{0.98f, 0.922f, 0.859f, 1};

PlayerData& Player() {
  return SystemData::PlayerData;
}
// An id without a sheet row costs 0.
int PriceOf(int id) {
  const auto* row = Game::sheetWitchShop.Get(id);
  return row ? row->Price : 0;
}
// Without a SystemData instance no free draw is shown.
bool FreeGachaDue() {
  return SystemData::instance && SystemData::instance->haveFreeGacha;
}
}  // namespace

// ---- G_SellItem

void G_SellItem::Start() {
  // Keeps the held count current after a purchase without requesting the list again.
  UIManager::EventUpdateItem.Add(this, [this] { Refresh(); });
}

void G_SellItem::SetItem(int id, int coinid, std::function<void(int)> action) {
  // Clearing ItemID also makes later item events skip this row.
  if (id == 0) {
    ItemID = 0;
    action_ = nullptr;
    gameObject()->SetActive(false);
    return;
  }
  // Both ids must be set before Refresh, which reads them for the icons and the price.
  CoinID = coinid;
  ItemID = id;
  action_ = std::move(action);
  gameObject()->SetName("G_SellItem_" + std::to_string(id));
  Refresh();
}

void G_SellItem::Refresh() {
  // A hidden row still hears item events, and without this check the last line of the function
  // would show it again.
  if (ItemID == 0) return;
  // Without the player's entry for the item the row keeps what it shows.
  if (!Player().GetItem(ItemID)) return;
  SetText(Name, ShopFlow::Text(ItemID));
  if (auto* i = Image.get()) ItemIcon::Show(*i, ItemID);
  if (auto* i = imageCoin.get()) ItemIcon::Show(*i, CoinID);
  SetText(Price, std::to_string(PriceOf(ItemID)));
  SetText(Held, "x" + std::to_string(Player().GetItemNums(ItemID)));
  gameObject()->SetActive(true);
}

void G_SellItem::OnClickBuy() {
  // Calling an empty std::function throws, so a row without an action ignores the tap.
  if (action_ && ItemID != 0) action_(ItemID);
}

// ---- PanelCoinShop

void PanelCoinShop::ShowCoinShop(const std::vector<int>& items, int coinid) {
  SetText(textTitle, ShopFlow::Text(coinid == AssignItem::Coin ? 9001350 : 9001330));
  lantern::Object* content = CoinShopContent.get();
  G_SellItem* first = sellItems.empty() ? nullptr : sellItems.front().get();
  // Rows are added but never removed: with 3 rows and 5 items the first row is copied twice.
  // Without a first row or a content object the list keeps its size and items beyond it are not
  // shown.
  while (first && content && sellItems.size() < items.size()) {
    lantern::Object* copy = lantern::Instantiate(first->gameObject(), content);
    auto* row = copy ? copy->GetComponent<G_SellItem>() : nullptr;
    // The list would not grow on this pass, so going on would loop forever.
    if (!row) break;
    sellItems.emplace_back(row);
  }
  PanelWitchShop* shop = witchShop.get();
  for (size_t i = 0; i < sellItems.size(); ++i) {
    G_SellItem* row = sellItems[i].get();
    if (!row) continue;
    if (i < items.size()) {
      // The row keeps a reference that reads as null once the shop is gone, so a late tap does
      // nothing.
      lantern::Ref<PanelWitchShop> ref(shop);
      row->SetItem(items[i], coinid, [ref](int id) {
        if (auto* s = ref.get()) s->OnClickOpenBuyItemNum(id);
      });
    } else {
      // Surplus rows from a longer list are hidden and kept for the next one.
      row->SetItem(0, 0, nullptr);
    }
  }
  gameObject()->SetActive(true);
}

void PanelCoinShop::OnClickClose() {
  gameObject()->SetActive(false);
}

// ---- PanelWitchShop

void PanelWitchShop::Awake() {
  instance = this;
  if (auto* bg = imgBg.get()) bg->sprite = "scene_98/scene_98";
}

void PanelWitchShop::OnDestroy() {
  // Another panel may have taken the slot since, and its pointer must stay.
  if (instance == this) instance = nullptr;
}

void PanelWitchShop::OnEnable() {
  if (auto* bg = imgBg.get()) {
    // Starts from transparent on each showing, or the fade would be seen only once.
    bg->color.a = 0;
    lantern::tween::Fade(bg, 1, 0.5f);
  }
  if (SystemData::instance) SystemData::instance->RefreshFreeGacha();
  RefreshFreeGachaTip();
  // Drops the earlier listener first, so showing the panel again never leaves two.
  UIManager::EventUpdateFreeGacha.Remove(gachaListener_);
  gachaListener_ = UIManager::EventUpdateFreeGacha.Add(this, [this] { RefreshFreeGachaTip(); });
}

void PanelWitchShop::OnDisable() {
  UIManager::EventUpdateFreeGacha.Remove(gachaListener_);
  gachaListener_ = 0;
}

void PanelWitchShop::RefreshFreeGachaTip() {
  if (auto* v = objFreeGachaVfx.get()) v->SetActive(FreeGachaDue());
}

void PanelWitchShop::OnClickOpenCoinShop(int coinid) {
  if (coinid != AssignItem::Coin && coinid != AssignItem::Cash) return;
  // Comes before UseItemID is set, so a tap refused during a request cannot change the currency of
  // the list on its way.
  if (!listing_.Begin("shop list")) return;
  UseItemID = coinid;
  // If nothing was sent, no reply will come to release the guard, so it is released here. The
  // purchase below does the same.
  if (!ShopFlow::Send(Packet::GetStoreItems(coinid == AssignItem::Coin ? 1 : 2,
                                            ShopFlow::Bind(this, &PanelWitchShop::ReceiveGetStoreItems))))
    listing_.End();
}

void PanelWitchShop::ReceiveGetStoreItems(const std::string& body) {
  auto m = ShopFlow::Receive<PacketDefine::GetSroreItems>("Receive Get Store Items", body, &listing_,
                                                          "_更新商店列表失敗 Code:");
  // On a failed reply the coin shop stays as it was.
  if (!m) return;
  if (auto* c = coinShop.get()) c->ShowCoinShop(m->store_items, UseItemID);
}

void PanelWitchShop::OnClickOpenGacha() {
  UseItemID = AssignItem::Cash;
  if (auto* g = ObjGacha.get()) g->SetActive(true);
}

void PanelWitchShop::OnClickOpenPacks() {
  if (auto* p = ObjPacks.get()) p->SetActive(true);
}

void PanelWitchShop::OnClickOpenEnergy() {
  PanelBuyEnegry::Open();
}

void PanelWitchShop::OnClickOpenBuyItemNum(int id) {
  // Amount and item are set before RefreshButtonBuy, which prices them, and the dialog is shown
  // last with its button already right.
  ItemNum = 1;
  ItemID = id;
  SetText(TextBuyNum, "1");
  SetText(TextBuyName, ShopFlow::Text(id));
  if (auto* i = ImgBuyItem.get()) ItemIcon::Show(*i, id);
  RefreshButtonBuy();
  if (auto* o = ObjBuyItem.get()) o->SetActive(true);
}

void PanelWitchShop::OnClickAddBuyNum(int num) {
  // The step may be negative: 995 + 10 stops at 999, and 3 - 10 stops at 1.
  ItemNum = std::clamp(ItemNum + num, 1, kMaxBuyNum);
  SetText(TextBuyNum, std::to_string(ItemNum));
  RefreshButtonBuy();
}

// Uses the amount in the dialog: with 500 held and a price of 120, four units (480) pass and five
// (600) do not.
bool PanelWitchShop::CheckPrice(int useid, int buyid) const {
  return Affordable(Player().GetItemNums(useid), PriceOf(buyid), ItemNum);
}

void PanelWitchShop::RefreshButtonBuy() {
  // While no currency is chosen (0), nothing counts as short and the button stays enabled.
  const bool short_of = UseItemID != 0 && !CheckPrice(UseItemID, ItemID);
  if (auto* b = BtnBuy.get()) b->interactable = !short_of;
  if (auto* i = ImgBtnBuy.get()) i->color = short_of ? ShopFlow::kGray : lantern::Color::White();
  if (auto* t = TextBtnBuy.get()) t->color = short_of ? ShopFlow::kGray : kTextActive;
  if (auto* o = ObjBuyTip.get()) o->SetActive(short_of);
}

void PanelWitchShop::OnClickBuyCoinItem(int id) {
  if (id == 0) return;
  ItemNum = std::max(ItemNum, 1);
  // Checked again on the tap, since the held amount may have changed after the button was last
  // refreshed.
  if (!CheckPrice(UseItemID, id)) {
    ShopFlow::Tip("_所需金額不足");
    return;
  }
  if (!buying_.Begin("material purchase")) return;
  // The dialog's amount can still change while the reply is on its way, so the amount sent is kept
  // apart. It is stored after the guard, so a refused second tap cannot overwrite it.
  buyingNum_ = ItemNum;
  if (!ShopFlow::Send(
          Packet::BuyMaterial(id, ItemNum, ShopFlow::Bind(this, &PanelWitchShop::ReceiveBuyMaterial))))
    buying_.End();
}

void PanelWitchShop::ReceiveBuyMaterial(const std::string& body) {
  auto m = ShopFlow::Receive<PacketDefine::BuyCoinMaterial>("Receive BuyMaterial", body, &buying_,
                                                            "_購買失敗 Code:");
  if (!m) return;
  if (auto* o = ObjBuyItem.get()) o->SetActive(false);
  // Only the total of the currency paid with is taken from the reply.
  if (UseItemID == AssignItem::Cash) {
    Player().UpdateItemNums(AssignItem::Cash, m->shop_coin);
  } else {
    Player().UpdateItemNums(AssignItem::Coin, m->game_coin);
  }
  // The player's data gets the new total and the popup the amount bought: with 3 held and 2
  // bought, 5 is stored and 2 is shown.
  Player().UpdateItemNums(m->item_id, m->item_num);
  if (auto* p = UIPopupMgr::instance) p->PopItem({m->item_id}, {buyingNum_});
}

void PanelWitchShop::OnClickCloseBuyItem() {
  if (auto* o = ObjBuyItem.get()) o->SetActive(false);
}

void PanelWitchShop::OnClickClose() {
  gameObject()->SetActive(false);
}

// ---- BtnWitchShop

void BtnWitchShop::Start() {
  // The house refreshes the free draw when it starts; the shop button's
  // sparkle follows it from then on.
  UIManager::EventUpdateFreeGacha.Add(this, [this] { RefreshFreeGacha(); });
  if (SystemData::instance) SystemData::instance->RefreshFreeGacha();
  // Sets the first state directly, without relying on the event having fired.
  RefreshFreeGacha();
}

void BtnWitchShop::RefreshFreeGacha() {
  if (auto* o = objFreeGacha.get()) o->SetActive(FreeGachaDue());
}

void BtnWitchShop::OnClickOpenShop() {
  // Closing only hides the panel, so it is shown again and moved to the end of its siblings. Once
  // it has been destroyed the reference is null and a new one is built.
  if (lantern::Object* shop = shop_.get()) {
    shop->SetActive(true);
    shop->SetAsLastSibling();
    return;
  }
  // Without an assigned parent the shop becomes a sibling of this button.
  lantern::Object* parent = shopParent.get() ? shopParent.get() : gameObject()->parent();
  auto doc = UIPrefeb::LoadResourcesPrefeb("Panel_WitchShop");
  lantern::Object* shop = doc ? lantern::Instantiate(*doc, parent) : nullptr;
  // The stored reference stays empty on failure, so the next tap tries again.
  if (!shop) {
    lantern::Log::Error("The template Panel_WitchShop could not be loaded");
    return;
  }
  shop_.Reset(shop);
}
