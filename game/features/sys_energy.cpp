/*
 * Shows the player's energy, tickets and Cash and trades a ticket or Cash for a refill. Both ways
 * take the same path: a click opens a check box, its answer sends the request, and the reply's new
 * totals are written to the player data before the popup redraws. They share one in-flight mark,
 * buying_, so a ticket and a Cash purchase cannot overlap. A path that takes the mark must also
 * release it, or both buttons would stop sending.
 */
#include "game/features/sys_energy.h"

#include "engine/scene/registry.h"
#include "game/base/define.h"
#include "game/base/packet_define.h"
#include "game/base/system_data.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(PanelBuyEnegry) {
  t.Base<UIPopup>();
  t.Field("BtnTicket", &PanelBuyEnegry::BtnTicket);
  t.Field("TextBtnTicket", &PanelBuyEnegry::TextBtnTicket);
  t.Field("TextBtnCount", &PanelBuyEnegry::TextBtnCount);
  t.Field("BtnPay", &PanelBuyEnegry::BtnPay);
  t.Field("TextBtnPay", &PanelBuyEnegry::TextBtnPay);
  t.Field("TextEnergy", &PanelBuyEnegry::TextEnergy);
  t.Field("colorActive", &PanelBuyEnegry::colorActive);
  t.Method("OnClickBuyEnegryWithETicket", &PanelBuyEnegry::OnClickBuyEnegryWithETicket);
  t.Method("OnClickBuyEnegryWithCash", &PanelBuyEnegry::OnClickBuyEnegryWithCash);
}

namespace {
using AssignItem = Define::AssignItem;
PlayerData& Player() {
  return SystemData::PlayerData;
}
// Button and label are looked up separately, so a popup lacking one still updates the other.
void SetUsable(const lantern::Ref<lantern::Button>& b, const lantern::Ref<lantern::Text>& t, bool usable,
               lantern::Color active) {
  if (auto* x = b.get()) x->interactable = usable;
  if (auto* x = t.get()) x->color = usable ? active : ShopFlow::kGray;
}
}  // namespace

void PanelBuyEnegry::Open() {
  if (auto* p = UIPopupMgr::instance) p->PopBuyEnegry();
}

void PanelBuyEnegry::Start() {
  // Energy refills with time and Cash changes elsewhere while the popup is open.
  UIManager::EventUpdateEnergy.Add(this, [this] { Refresh(); });
  UIManager::EventUpdateCash.Add(this, [this] { Refresh(); });
  UIManager::EventUpdateItem.Add(this, [this] { Refresh(); });
}

void PanelBuyEnegry::Refresh() {
  if (auto* t = TextEnergy.get()) {
    // The player data may hold no energy entry; the text is then blank rather than a made-up
    // count.
    const ::Items* e = Player().GetItem(AssignItem::Energy);
    t->text = e ? std::to_string(e->Nums) + "/" + std::to_string(e->MaxNums) : "";
  }
  const int tickets = Player().GetItemNums(AssignItem::ETicket);
  if (auto* t = TextBtnCount.get()) t->text = ShopFlow::Text(9001440) + std::to_string(tickets);
  SetUsable(BtnTicket, TextBtnTicket, tickets >= 1, colorActive);
  SetUsable(BtnPay, TextBtnPay, Player().IsItemEnough(AssignItem::Cash, Define::Project::BuyEnegryCash),
            colorActive);
}

void PanelBuyEnegry::OnClickBuyEnegryWithETicket() {
  auto* popups = UIPopupMgr::instance;
  if (!popups) return;
  CheckBoxInfo info;
  info.nostrid = 9000110;
  info.yesstrid = 9000100;
  // The answer can come after the popup is gone. The callback therefore holds a Ref, which then
  // yields null, instead of a bare this.
  info.callback = [ref = lantern::Ref<PanelBuyEnegry>(this)](bool ok) {
    if (auto* p = ref.get()) p->SendUseETicket(ok);
  };
  popups->PopCheckByID(9001450, std::move(info));
}

void PanelBuyEnegry::OnClickBuyEnegryWithCash() {
  auto* popups = UIPopupMgr::instance;
  if (!popups) return;
  CheckBoxInfo info;
  // Naming the item and price lets the check box judge whether the player can pay; the ticket
  // version passes neither.
  info.itemid = AssignItem::Cash;
  info.paycount = Define::Project::BuyEnegryCash;
  info.nostrid = 9000110;
  info.yesstrid = 9000100;
  info.callback = [ref = lantern::Ref<PanelBuyEnegry>(this)](bool ok) {
    if (auto* p = ref.get()) p->SendBuyWithCash(ok);
  };
  popups->PopCheckByID(9001450, std::move(info));
}

void PanelBuyEnegry::SendUseETicket(bool isOK) {
  // The answer is tested before Begin, so declining leaves the mark untouched. Begin fails while
  // another purchase is out, which drops a repeated confirmation.
  if (!isOK || !buying_.Begin("energy purchase")) return;
  // When Send reports failure no reply handler will run to release the mark, so it is released
  // here.
  if (!ShopFlow::Send(Packet::BuyEnegryWithETicket(ShopFlow::Bind(this, &PanelBuyEnegry::ReceiveUseETicket))))
    buying_.End();
}

void PanelBuyEnegry::SendBuyWithCash(bool isOK) {
  if (!isOK || !buying_.Begin("energy purchase")) return;
  // The check box refuses a payment the player cannot make; this is the
  // same check for a callback reached otherwise.
  if (!Player().IsItemEnough(AssignItem::Cash, Define::Project::BuyEnegryCash)) {
    // Begin has already succeeded at this point, so this early exit has to release the mark
    // itself.
    buying_.End();
    ShopFlow::TipByID(9000534);
    return;
  }
  if (!ShopFlow::Send(
          Packet::BuyEnegryWithCash(ShopFlow::Bind(this, &PanelBuyEnegry::ReceiveBuyEnegryWithCash))))
    buying_.End();
}

void PanelBuyEnegry::ReceiveUseETicket(const std::string& body) {
  // Receive is handed buying_ because nothing else in this handler releases it. A refused reply
  // gives an empty result, and the counts stay as they were.
  auto m = ShopFlow::Receive<PacketDefine::BuyTicketEnegry>("Receive UseETicketToEnegry", body, &buying_,
                                                            "_Fail use eTicket\nCode:");
  if (!m) return;
  lantern::Log::Info("_使用體力券補滿體力成功");
  // The reply carries totals, not differences: with 3 tickets held, an energy_ticket of 2 is
  // stored as 2.
  Player().UpdateItemNums(AssignItem::Energy, m->action_result.energy);
  Player().UpdateItemNums(AssignItem::ETicket, m->action_result.energy_ticket);
  Refresh();
}

void PanelBuyEnegry::ReceiveBuyEnegryWithCash(const std::string& body) {
  auto m = ShopFlow::Receive<PacketDefine::BuyCashEnegry>("Receive BuyEnegryWithCash", body, &buying_,
                                                          "_Fail buy enegry by cash\nCode:");
  if (!m) return;
  lantern::Log::Info("_使用商城幣補滿體力成功");
  Player().UpdateItemNums(AssignItem::Energy, m->action_result.energy);
  // The server's shop_coin is the balance the game keeps as Cash; it replaces the old count, with
  // no price subtracted locally.
  Player().UpdateItemNums(AssignItem::Cash, m->action_result.shop_coin);
  Refresh();
}
