/*
 * A tap on a draw button ends in a Send method, whose reply goes through Show into the GachaShow
 * sequence, and UpdateItemNum closes the chain by setting the player's counts and popping up the
 * prizes. Two states keep draws apart: drawing_ is taken when a request goes out and handed to
 * ShopFlow::Receive with the reply, and showing_ is set while the show runs. Both are tested
 * before a new draw is sent. The price labels are worked out from the free state in Refresh, which
 * runs on opening, after a refused single draw, after booking, and when a free draw falls due.
 */
#include "game/features/sys_lottery.h"

#include "engine/scene/registry.h"
#include "engine/time/clock.h"
#include "game/base/define.h"
#include "game/base/system_data.h"
#include "game/ui/item_icon.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"
#include "game/util/rand_tool.h"

LANTERN_TYPE(RandomItemIcons) {
  t.Field("itemIDs", &RandomItemIcons::itemIDs);
  t.Field("interval", &RandomItemIcons::interval);
  t.Field("image", &RandomItemIcons::image);
}

LANTERN_TYPE(PanelGacha) {
  t.Field("textCashOnce", &PanelGacha::textCashOnce);
  t.Field("textCashTen", &PanelGacha::textCashTen);
  t.Field("aniGachaShow", &PanelGacha::aniGachaShow);
  t.Field("objVFX", &PanelGacha::objVFX);
  t.Field("randomItems", &PanelGacha::randomItems);
  t.Field("showTimeout", &PanelGacha::showTimeout);
  t.Method("OnClickGachaOnce", &PanelGacha::OnClickGachaOnce);
  t.Method("OnClickGachaTen", &PanelGacha::OnClickGachaTen);
  t.Method("OnClickTip", &PanelGacha::OnClickTip);
  t.Method("OnClickClose", &PanelGacha::OnClickClose);
}

LANTERN_TYPE(PanelGachaTip) {
  t.Base<UIPopup>();
}

namespace {
using AssignItem = Define::AssignItem;
constexpr int kOnce = Define::Project::CashGachaOnce;
// Ten at once cost exactly ten single draws. The label, the confirmation and the Cash check all
// use this one value, so they cannot disagree.
constexpr int kTen = 10 * Define::Project::CashGachaOnce;
PlayerData& Player() {
  return SystemData::PlayerData;
}
// A plain switch, not a count: the last call decides, however many calls came before it.
void Block(bool on) {
  if (auto* ui = UIManager::instance) {
    if (auto* b = ui->objPanelBlock.get()) b->SetActive(on);
  }
}
}  // namespace

// The object is activated first because a sequence needs an active object to run on. The old
// sequence is stopped before the new one starts, otherwise two loops would change the same
// picture.
void RandomItemIcons::StartFlicker() {
  gameObject()->SetActive(true);
  flickering_ = true;
  StopSequence(seq_);
  seq_ = StartSequence(IE_Flicker(), "RandomItemIcons");
}

void RandomItemIcons::StopFlicker() {
  flickering_ = false;
  StopSequence(seq_);
  gameObject()->SetActive(false);
}

// With no image or an empty list the loop ends at once. Otherwise it goes on until StopFlicker
// stops the sequence; at an interval of 0.08 that is about twelve icons a second.
lantern::Task RandomItemIcons::IE_Flicker() {
  lantern::Image* img = image.get() ? image.get() : gameObject()->GetComponent<lantern::Image>();
  while (img && !itemIDs.empty()) {
    ItemIcon::Show(*img, RandTool::NextList(itemIDs));
    co_await lantern::WaitSeconds(interval);
  }
}

// haveFreeGacha is a stored flag, so it is recomputed before it is read. Without SystemData no
// draw counts as free, and a tap leads to the paid confirmation.
bool PanelGacha::FreeDue() {
  if (!SystemData::instance) return false;
  SystemData::instance->RefreshFreeGacha();
  return SystemData::instance->haveFreeGacha;
}

void PanelGacha::OnEnable() {
  Refresh();
}

void PanelGacha::Update() {
  // The free draw falling due while the panel is open shows at once.
  if (!labelFree_ && SystemData::instance && lantern::Clock::Get().Now() > Player().GachaTime) Refresh();
}

void PanelGacha::Refresh() {
  labelFree_ = FreeDue();
  SetText(textCashOnce, labelFree_ ? ShopFlow::Text(9000570) : "x" + std::to_string(kOnce));
  SetText(textCashTen, "x" + std::to_string(kTen));
}

// The member pointer lets the single and the tenfold draw share one confirmation. The box's answer
// is passed on even when it is "no", so each send method has to test it first.
void PanelGacha::PopPaidCheck(int paycount, void (PanelGacha::*send)(bool)) {
  auto* popups = UIPopupMgr::instance;
  if (!popups) return;
  CheckBoxInfo info;
  info.itemid = AssignItem::Cash;
  info.paycount = paycount;
  info.nostrid = 9000110;
  info.yesstrid = 9000100;
  // The box may be answered after the panel is destroyed, so the callback holds a Ref and does
  // nothing when it has gone empty.
  info.callback = [ref = lantern::Ref<PanelGacha>(this), send](bool ok) {
    if (auto* p = ref.get()) (p->*send)(ok);
  };
  popups->PopCheckByID(9001450, std::move(info));
}

void PanelGacha::OnClickGachaOnce() {
  if (FreeDue()) {
    SendGachaOnce(true);
  } else {
    PopPaidCheck(kOnce, &PanelGacha::SendGachaOnce);
  }
}

void PanelGacha::SendGachaOnce(bool isOK) {
  if (!isOK) return;
  // Recomputed here: a free draw may have fallen due since the tap.
  const bool free = FreeDue();
  // A free draw skips the Cash check. If the player confirmed a paid draw and the free one fell
  // due meanwhile, the request goes out as free.
  if (!free && !Player().IsItemEnough(AssignItem::Cash, kOnce)) {
    ShopFlow::TipByID(9000534);
    return;
  }
  // showing_ must be tested before Begin: the other way round, a tap during the show would take
  // the guard and return without giving it back.
  if (showing_ || !drawing_.Begin("draw")) return;
  if (!ShopFlow::Send(Packet::GachaOnce(free, ShopFlow::Bind(this, &PanelGacha::ReceiveGachaOnce))))
    drawing_.End();
}

void PanelGacha::OnClickGachaTen() {
  PopPaidCheck(kTen, &PanelGacha::SendGachaTen);
}

void PanelGacha::SendGachaTen(bool isOK) {
  if (!isOK) return;
  // The free draw plays no part here: ten draws are paid in full even while a single one is free.
  if (!Player().IsItemEnough(AssignItem::Cash, kTen)) {
    ShopFlow::TipByID(9000534);
    return;
  }
  if (showing_ || !drawing_.Begin("draw")) return;
  if (!ShopFlow::Send(Packet::GachaTen(ShopFlow::Bind(this, &PanelGacha::ReceiveGachaTen)))) drawing_.End();
}

void PanelGacha::ReceiveGachaOnce(const std::string& body) {
  // One tip per refusal, the one that names it.
  auto m = ShopFlow::Receive<PacketDefine::GachaOnce>(
      "Receive GachaOnce", body, &drawing_, [](const std::string& code) {
        if (code == "601") return "_今日免費轉蛋已轉過 Code:" + code;
        if (code == "602") return "_今日還沒抽免費轉蛋，請先抽免費再抽付費 Code:" + code;
        return "_轉蛋失敗 Code:" + code;
      });
  // The free state may have changed between tap and reply, so the label is worked out again after
  // a refusal.
  if (!m) {
    Refresh();
    return;
  }
  // next_time counts seconds from now: 3600 received at 10:00 makes the next free draw due at
  // 11:00. It is set before Show because the Refresh after booking reads it.
  Player().GachaTime = lantern::Clock::Get().Now() + std::chrono::seconds(m->next_time);
  // The single prize is packed into a list of one so that both kinds of draw share the same show
  // and booking.
  PacketDefine::Gacha prize;
  prize.game_coin = m->game_coin;
  prize.shop_coin = m->shop_coin;
  prize.item_id = m->item_id;
  prize.quantity = m->quantity;
  Show({prize}, m->action_result.shop_coin, m->action_result.game_coin);
}

void PanelGacha::ReceiveGachaTen(const std::string& body) {
  auto m = ShopFlow::Receive<PacketDefine::GachaTen>(
      "Receive GachaTen", body, &drawing_, [](const std::string& code) {
        return (code == "603" ? "_商城幣不足 Code:" : "_轉蛋失敗 Code:") + code;
      });
  if (!m) return;
  Show(m->gachas, m->action_result.shop_coin, m->action_result.game_coin);
}

void PanelGacha::Show(const std::vector<PacketDefine::Gacha>& data, int shopcoinresult, int gamecoinresult) {
  // A panel closed while the draw was under way books the prizes without
  // the show: they are the player's all the same.
  if (StartSequence(GachaShow(data, shopcoinresult, gamecoinresult), "GachaShow").empty())
    UpdateItemNum(data, shopcoinresult, gamecoinresult);
}

// The prizes are taken by value because the sequence outlives the reply they were decoded from.
lantern::Task PanelGacha::GachaShow(std::vector<PacketDefine::Gacha> data, int shopcoinresult,
                                    int gamecoinresult) {
  showing_ = true;
  Block(true);
  if (auto* a = aniGachaShow.get()) {
    if (!a->Play("Gacha")) lantern::Log::Warning("The drawing show has no state Gacha");
  }
  if (auto* v = objVFX.get()) v->SetActive(true);
  if (auto* r = randomItems.get()) r->StartFlicker();
  // The speed is first read after this wait, since before it the animator could still report the
  // state it was in before Play.
  co_await lantern::EndOfFrame();
  const double until = lantern::Clock::Get().GameTime() + showTimeout;
  for (;;) {
    // The animator is fetched anew on each turn, as it may be destroyed between frames. Without
    // one the loop ends at once and the prizes are still booked.
    auto* a = aniGachaShow.get();
    if (!a || a->CurrentSpeed() == 0) break;
    if (lantern::Clock::Get().GameTime() >= until) {
      lantern::Log::Warning("The drawing show did not reach its still state in " +
                            std::to_string(static_cast<int>(showTimeout)) + " s; it ends now");
      break;
    }
    co_await lantern::NextFrame();
  }
  if (auto* v = objVFX.get()) v->SetActive(false);
  if (auto* r = randomItems.get()) r->StopFlicker();
  // Booking comes before the block is lifted, so the player can act again only once the counts are
  // right.
  UpdateItemNum(data, shopcoinresult, gamecoinresult);
  Block(false);
  showing_ = false;
}

// Items are added to what is held, but Cash and Coin are set to the server's totals, so their
// gains serve the popup only. With 100 Coin held, a prize of 250 and a total of 350, the popup
// shows 250 and the count becomes 350; adding the prize as well would count it twice.
void PanelGacha::UpdateItemNum(const std::vector<PacketDefine::Gacha>& data, int shopcoinresult,
                               int gamecoinresult) {
  std::vector<int> ids, counts;
  for (const auto& g : data) {
    // The comma keeps both pushes under the one condition; ids and counts must stay the same
    // length, as they are read in pairs.
    if (g.shop_coin > 0) ids.push_back(AssignItem::Cash), counts.push_back(g.shop_coin);
    if (g.game_coin > 0) ids.push_back(AssignItem::Coin), counts.push_back(g.game_coin);
    if (g.item_id > 0) {
      ids.push_back(g.item_id);
      counts.push_back(g.quantity);
      Player().AddItem(g.item_id, g.quantity);
    }
  }
  if (auto* p = UIPopupMgr::instance; p && !ids.empty()) p->PopItem(ids, counts);
  Player().UpdateItemNums(AssignItem::Cash, shopcoinresult);
  Player().UpdateItemNums(AssignItem::Coin, gamecoinresult);
  lantern::Log::Info("Gacha prizes booked: " + std::to_string(ids.size()));
  Refresh();
}

void PanelGacha::OnClickTip() {
  if (auto* ui = UIManager::instance) ui->CreateUIObjAtMe("Panel_GachaTip");
}

// The panel is only hidden, not destroyed, so the reply to a draw under way can still be booked.
void PanelGacha::OnClickClose() {
  gameObject()->SetActive(false);
}
