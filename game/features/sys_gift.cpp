#include "game/features/sys_gift.h"

#include <chrono>
#include <cmath>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/features/feature_hooks.h"
#include "game/features/panel_give_item.h"
#include "game/house/base_interactive.h"
#include "game/house/panel_interactive.h"
#include "game/house/sys_action.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(SysGift) {
  t.Field("AnimaGift", &SysGift::AnimaGift);
  t.Field("TextGiftTimer", &SysGift::TextGiftTimer);
  t.Field("UIGiveItem", &SysGift::UIGiveItem);
  t.Field("isReady", &SysGift::isReady);
  t.Field("iHoldGiveItemID", &SysGift::iHoldGiveItemID);
  t.Method("OnClickOpenGift", &SysGift::OnClickOpenGift);
}

using lantern::Log;

namespace {

constexpr int kMedicine = 2010160;
constexpr int kFullHungry = 200;

void Hold(bool on) {
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(on);
}
void Tip(const std::string& s) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(s);
}
void TipByID(int id) {
  if (auto* p = UIPopupMgr::instance) p->PopTipByID(id);
}

// The reply handler of a request sent for `self`: it runs only while the
// controller lives. `always` runs first either way (the cover's hold).
template <class Fn>
Packet::Callback Guarded(SysGift* self, Fn fn, std::function<void()> always = {}) {
  return [ref = lantern::Ref<SysGift>(self), fn, always](const std::string& body) {
    if (always) always();
    if (SysGift* s = ref.get()) fn(*s, body);
  };
}

}  // namespace

void SysGift::Awake() {
  instance = this;
  // The tap panel's Eat and Gift buttons reach the controller of the scene
  // they are in; the hooks go with it.
  PanelInteractive::OpenFood = [](BaseInteractive* target) {
    if (!instance) return;
    instance->SetEatTarget(target);
    if (PanelGiveItem* p = instance->UIGiveItem.get()) p->OpenByEat();
  };
  PanelInteractive::OpenGift = [] {
    if (!instance) return;
    if (PanelGiveItem* p = instance->UIGiveItem.get()) p->OpenByGift();
  };
}

void SysGift::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  PanelInteractive::OpenFood = nullptr;
  PanelInteractive::OpenGift = nullptr;
}

void SysGift::Start() {
  const lantern::WallTime opens = SystemData::PlayerData.SixGiftTime;
  if (opens > lantern::Clock::Get().Now())
    RefreshTimer(opens);
  else
    ReadyOpenGift();
}

// ---- the gift box

void SysGift::RefreshTimer(lantern::WallTime time) {
  using namespace std::chrono;
  const int64_t left =
      std::max<int64_t>(0, duration_cast<seconds>(time - lantern::Clock::Get().Now()).count());
  if (lantern::Text* t = TextGiftTimer.get()) {
    t->text = Localization::Format("{0:00}:{1:00}:{2:00}", {left / 3600, left / 60 % 60, left % 60});
    if (!t->gameObject()->activeSelf()) t->gameObject()->SetActive(true);
  }
  if (lantern::Animator* a = AnimaGift.get(); a && !a->IsPlaying("Wait")) a->Play("Wait");
}

void SysGift::ReadyOpenGift() {
  isReady = true;
  if (lantern::Text* t = TextGiftTimer.get()) t->gameObject()->SetActive(false);
  if (lantern::Animator* a = AnimaGift.get(); a && !a->IsPlaying("Shake")) a->Play("Shake");
}

void SysGift::OnClickOpenGift() {
  if (!FeatureHooks::SendToSever) return;
  if (boxRequest_.running()) {
    Log::Info("The gift box request is on its way: tap ignored");
    return;
  }
  if (awaitingBox_) {
    // The last request ended without a reply (its exchange failed and was
    // tipped): the box is as it was before.
    awaitingBox_ = false;
    isReady = readyBeforeSend_;
  }
  if (isReady) {
    SendBox(Packet::GetGiftBox(Guarded(
        this, [](SysGift& s, const std::string& b) { s.ReceiveGetGiftBox(b); }, [] { Hold(false); })));
    return;
  }
  CheckBoxInfo info;
  info.itemid = Define::AssignItem::Cash;
  info.paycount = BuySixHourGiftCash;
  info.nostrid = 9000610;
  info.callback = [ref = lantern::Ref<SysGift>(this)](bool isok) {
    if (SysGift* s = ref.get()) s->BuyGift(isok);
  };
  if (auto* p = UIPopupMgr::instance) p->PopCheckByID(9000980, std::move(info));
}

void SysGift::BuyGift(bool isok) {
  if (!isok || !FeatureHooks::SendToSever || boxRequest_.running()) return;
  SendBox(Packet::PayForLoginGift(Guarded(
      this, [](SysGift& s, const std::string& b) { s.ReceivePayForGiftBox(b); }, [] { Hold(false); })));
}

void SysGift::SendBox(PacketA packet) {
  readyBeforeSend_ = isReady;
  // Not ready while its request is out: a second tap cannot send it again.
  isReady = false;
  awaitingBox_ = true;
  Hold(true);
  boxRequest_ = FeatureHooks::SendToSever(std::move(packet));
}

bool SysGift::ReceiveBox(const std::string& body, const std::string& failure) {
  awaitingBox_ = false;
  auto m = PacketDefine::Decode<PacketDefine::Gift>(body);
  if (!m.ok()) {
    isReady = readyBeforeSend_;
    Tip(failure + m.error_code);
    return false;
  }
  RefreshGetGift(m);
  isReady = false;
  return true;
}

void SysGift::ReceiveGetGiftBox(const std::string& body) {
  Log::Info("Receive GetGiftBox");
  ReceiveBox(body, "_Fail to open gift box\nCode:");
}

void SysGift::ReceivePayForGiftBox(const std::string& body) {
  Log::Info("Receive PayForGiftBox");
  ReceiveBox(body, "_Fail to buy gift box\nCode:");
}

void SysGift::RefreshGetGift(const PacketDefine::Gift& data) {
  if (FeatureHooks::InitSixGiftTimer) FeatureHooks::InitSixGiftTimer(data.six_hour_bonus_time);
  PlayerData& player = SystemData::PlayerData;
  // The countdown shows at once, not only from the timers' next pass.
  if (player.SixGiftTime > lantern::Clock::Get().Now()) RefreshTimer(player.SixGiftTime);
  player.UpdateItemNums(Define::AssignItem::Coin, data.action_result.game_coin);
  player.UpdateItemNums(Define::AssignItem::Cash, data.action_result.shop_coin);
  player.UpdateItemTotalList(data.action_result.got_items);
  if (auto* p = UIPopupMgr::instance) p->PopGift(data);
}

// ---- giving

void SysGift::SetEatTarget(BaseInteractive* target) {
  SpineTarget.Reset(target);
}

void SysGift::SendGiveItem(Define::GiveType type, int id) {
  if (!FeatureHooks::SendToSever || !SystemData::PlayerData.IsItemEnough(id, 1)) return;
  if (type == Define::GiveType::Food && id != kMedicine && SystemData::ManData.Hungry >= kFullHungry) {
    TipByID(9000864);
    return;
  }
  typeHoldGive = type;
  iHoldGiveItemID = id;
  // The reply sets the count of the item this request gave, whatever was
  // given after it.
  Packet::Callback cb =
      type == Define::GiveType::Gift
          ? Guarded(this, [id](SysGift& s, const std::string& b) { s.ReceiveGiveItem(b, id); })
          : Guarded(this, [id](SysGift& s, const std::string& b) { s.ReceiveFeedMan(b, id); });
  FeatureHooks::SendToSever(Packet::GiveItem(type, id, std::move(cb)));
}

// A give's reply: the count of the item that request gave, and the shown
// hold cleared when it is still that item's.
void SysGift::ApplyGiven(int item_id, int item_num) {
  SystemData::PlayerData.UpdateItemNums(item_id, item_num);
  if (iHoldGiveItemID == item_id) {
    typeHoldGive = Define::GiveType::None;
    iHoldGiveItemID = 0;
  }
}

void SysGift::ReceiveGiveItem(const std::string& body, int item_id) {
  Log::Info("ReceiveGiveItem");
  auto m = PacketDefine::Decode<PacketDefine::ManGift>(body);
  if (!m.ok()) {
    Tip("_Give Man Gift Fail\nCode:" + m.error_code);
    return;
  }
  SystemData::ManData.UpdateManLove(m.good_pt);
  ApplyGiven(item_id, m.item_num);
  if (PanelGiveItem* p = UIGiveItem.get(); p && p->gameObject()->activeInHierarchy()) p->OpenByGift();
  UIManager::RefreshManUI();
}

void SysGift::ReceiveFeedMan(const std::string& body, int item_id) {
  Log::Info("Receive FeedMan");
  auto m = PacketDefine::Decode<PacketDefine::ManFood>(body);
  if (!m.ok()) {
    if (m.error_code == "697")
      TipByID(9000864);
    else
      Tip("_Feed Man Food Fail\nCode:" + m.error_code);
    return;
  }
  // The man may have left the house (or the scene) since the food was given.
  if (BaseInteractive* eater = SpineTarget.get(); eater && eater->gameObject()->activeInHierarchy())
    eater->DoAction(Define::ActionType::Eat);
  SystemData::ManData.UpdateManHungry(m.hungry_pt);
  ApplyGiven(item_id, m.item_num);
  if (PanelGiveItem* p = UIGiveItem.get(); p && p->gameObject()->activeInHierarchy()) p->OpenByEat();
  UIManager::RefreshManUI();
  if (SysAction::instance) SysAction::instance->CheckManState(lantern::Clock::Get().Now());
}
