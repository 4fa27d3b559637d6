/*
 * Runs the alchemy pot: it fetches the recipes, starts a brew, follows its time and collects the
 * result. Recipes, Statu and LeftTime hold what the server last said; the handlers change them and
 * call UpdateAnima, which brings the timer, the boiler and the player's pose into line. A tap on
 * the pot goes by the same values. When the timer runs out the server is asked again, so the end
 * of a brew is its decision and not the local clock's.
 */
#include "game/features/sys_alchemy.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/audio/sys_music.h"
#include "game/base/system_data.h"
#include "game/features/alchemy_rules.h"
#include "game/features/feature_hooks.h"
#include "game/features/panel_alchemy.h"
#include "game/house/g_timer.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sprite_ctrl.h"
#include "game/ui/ui_popup_mgr.h"

using AlchemyRules::Pot;
using lantern::Log;
using lantern::Task;

LANTERN_TYPE(SysAlchemy) {
  t.Field("UI", &SysAlchemy::UI);
  t.Field("UITimer", &SysAlchemy::UITimer);
  t.Field("Boiler", &SysAlchemy::Boiler);
  t.Field("Player", &SysAlchemy::Player);
  t.Method("OnClickPot", &SysAlchemy::OnClickPot);
  t.Method("OnClickRecipe", &SysAlchemy::OnClickRecipe);
}

namespace {

void Tip(const std::string& s) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(s);
}
void Cover(bool up) {
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(up);
}
void Send(PacketA p) {
  FeatureHooks::SendFor(SysAlchemy::instance, std::move(p));
}
void Sound(const std::string& name) {
  if (auto* m = SysMusic::instance) m->PlaySound(name);
}
PlayerData& PlayerState() {
  return SystemData::PlayerData;
}
// A brew's time as the server sends it, kept within what the countdown can
// count (a hundred days): a broken reply must not overflow the clock.
double BrewLeft(double sec) {
  // A negative time becomes 0, and anything above 8,640,000 seconds is cut to that.
  return std::clamp(sec, 0.0, 100.0 * 86400);
}

}  // namespace

void SysAlchemy::Awake() {
  instance = this;
}

void SysAlchemy::OnDestroy() {
  // Leaves the pointer alone when another SysAlchemy has taken it over since.
  if (instance == this) instance = nullptr;
}

void SysAlchemy::Start() {
  if (auto* ui = UI.get()) ui->Init();
  UpdateAnima();
  StartSequence(UpdateAlchemyList(), "UpdateAlchemyList");
}

Task SysAlchemy::UpdateAlchemyList() {
  if (!FeatureHooks::FlowExists()) co_return;
  // Emptied so that the wait below is for the new list and cannot pass on an old one. A refused
  // list leaves it empty and the sequence waiting; a tap on the pot then starts over through
  // RestartList.
  Recipes.reset();
  Send(Packet::GetMakeList([this](const std::string& b) { ReceiveGetAlchemyList(b); }));
  co_await lantern::WaitUntil([this] { return Recipes.has_value(); });
  Send(Packet::CheckMake([this](const std::string& b) { ReceiveCheckAlchemy(b); }));
}

void SysAlchemy::RestartList() {
  // Without this an older sequence still waiting for the list would wake as well and send a second
  // CheckMake.
  StopAllSequences();
  StartSequence(UpdateAlchemyList(), "UpdateAlchemyList");
}

void SysAlchemy::ReceiveGetAlchemyList(const std::string& body) {
  Log::Info("Receive GetAlchemyList");
  auto m = PacketDefine::Decode<PacketDefine::GetAlchemyList>(body);
  // The list is also fetched after a level-up, under the cover the
  // collection raised: a refusal must let go of that cover as well.
  Cover(false);
  if (!m.ok()) {
    Tip("_取得煉製清單失敗 Code:" + m.error_code);
    return;
  }
  Recipes = m.item_ids;
}

void SysAlchemy::ReceiveCheckAlchemy(const std::string& body) {
  Log::Info("Receive CheckAlchemy");
  auto m = PacketDefine::Decode<PacketDefine::CheckAlchemy>(body);
  // A refusal leaves the last known state and the pot's look as they were.
  if (!m.ok()) {
    Tip("_檢查煉製狀態失敗 Code:" + m.error_code);
    return;
  }
  Statu = m.status;
  LeftTime = BrewLeft(m.left_time);
  UpdateAnima();
}

void SysAlchemy::UpdateAnima() {
  auto* boiler = Boiler.get();
  auto* timer = UITimer.get();
  // Passes true where OnClickPot passes whether the list has come: the pot's look follows the
  // state and time alone, while a tap needs the recipes too.
  switch (AlchemyRules::GetPot(true, Statu, LeftTime)) {
    case Pot::Brewing:
      // LeftTime itself is not counted down here; the timer does that and asks the server when it
      // ends.
      if (timer) timer->StartTimer(LeftTime, [this] { UpdateAlchemyStatu(); });
      if (boiler) boiler->PlayUsingAnima();
      if (auto* p = Player.get()) p->DoAction(Define::ActionType::Spell);
      isFormStart = true;
      return;
    case Pot::Ready:
      Log::Info("The pot is ready");
      if (timer && timer->IsRunning()) timer->StopTimer();
      if (boiler) boiler->PlayFinishAnima();
      if (auto* p = Player.get()) p->StopAction(Define::ActionType::Spell);
      // Set only by a brew seen running here, so the sound plays once when it finishes and not for
      // a pot that was already ready when the scene began.
      if (isFormStart) {
        Sound("s_04");
        isFormStart = false;
      }
      return;
    default:
      if (timer && timer->IsRunning()) timer->StopTimer();
      if (boiler) boiler->StopAnima();
      return;
  }
}

void SysAlchemy::UpdateAlchemyStatu() {
  Send(Packet::CheckMake([this](const std::string& b) { ReceiveCheckAlchemy(b); }));
}

void SysAlchemy::OnClickPot() {
  switch (AlchemyRules::GetPot(Recipes.has_value(), Statu, LeftTime)) {
    case Pot::Unknown:
      Tip("_練金系統初始化失敗 將重新嘗試");
      RestartList();
      return;
    case Pot::Brewing: return;
    case Pot::Ready:
      // The pot shows ready until the reply: one collection per brew, however
      // often it is tapped meanwhile.
      if (collecting_) {
        Log::Info("Pot tap ignored: a collection is on its way");
        return;
      }
      collecting_ = true;
      Cover(true);
      Send(Packet::FinishMake([this](const std::string& b) { ReceiveFinishAlchemy(b); }));
      return;
    case Pot::Idle:
      // Reading *Recipes relies on GetPot answering Unknown while the list is missing.
      if (auto* ui = UI.get()) ui->SetEnable(*Recipes, [this](int id) { OnClickRecipe(id); });
      return;
  }
}

void SysAlchemy::OnClickRecipe(int id) {
  if (auto* ui = UI.get()) ui->RefreshDetial(id);
}

void SysAlchemy::SendStartAlchemy(int id) {
  // Holds from the request to its reply, so a second tap cannot start, and pay for, another brew
  // meanwhile.
  if (starting_) {
    Log::Info("Brew start ignored: a start is on its way");
    return;
  }
  starting_ = true;
  Cover(true);
  Send(Packet::StartMake(id, [this](const std::string& b) { ReceiveStartAlchemy(b); }));
}

void SysAlchemy::ReceiveStartAlchemy(const std::string& body) {
  Log::Info("Receive StartAlchemy");
  // Cleared before the reply is judged, so a refused start can be tried again.
  starting_ = false;
  Cover(false);
  auto m = PacketDefine::Decode<PacketDefine::StartAlchemy>(body);
  if (!m.ok()) {
    Tip("_開始煉製失敗 Code:" + m.error_code);
    return;
  }
  Statu = 0;
  LeftTime = BrewLeft(m.left_time);
  // The reply carries what the player holds after paying, so the counts are set and not reduced
  // here.
  PlayerState().UpdateItemNums(Define::AssignItem::Coin, m.game_coin);
  PlayerState().UpdateItemNums(Define::AssignItem::Energy, m.energy);
  PlayerState().UpdateItemTotalList(m.action_result);
  if (FeatureHooks::InitEnergyTimer) FeatureHooks::InitEnergyTimer(m.energy_time_left);
  UpdateAnima();
}

void SysAlchemy::ReceiveFinishAlchemy(const std::string& body) {
  Log::Info("Receive FinishAlchemy");
  // Also cleared on a refusal, or the pot would ignore further taps.
  collecting_ = false;
  auto m = PacketDefine::Decode<PacketDefine::FinishAlchemy>(body);
  if (!m.ok()) {
    Cover(false);
    Tip("_取得煉製結果失敗 Code:" + m.error_code);
    return;
  }
  // Set by hand because no CheckMake follows a collection; UpdateAnima below works from these
  // values.
  Statu = 2;
  LeftTime = 0;
  PlayerState().SetLevel(m.level);
  PlayerState().SetExp(m.exp);
  // Unlike the totals of a brew's start, this is the amount gained and is added to the count: 3
  // held and 2 brewed make 5.
  PlayerState().AddItem(m.item_id, m.item_quantity);
  Log::Info("Brewed " + std::to_string(m.item_id) + " x" + std::to_string(m.item_quantity) + ", now held " +
            std::to_string(PlayerState().GetItemNums(m.item_id)));
  UpdateAnima();
  auto* popups = UIPopupMgr::instance;
  // Cover goes through the same manager, so without one there is no cover to lower.
  if (!popups) return;
  popups->PopItem({m.item_id}, {m.item_quantity});
  // Without a level-up no further reply is due, so the cover has to come down here.
  if (!m.is_level_up) {
    Cover(false);
    return;
  }
  // The new level may open recipes: the list's reply lowers the cover.
  Send(Packet::GetMakeList([this](const std::string& b) { ReceiveGetAlchemyList(b); }));
  popups->PopTipByID(m.level < AlchemyRules::HighLevel ? 9000501 : 9000503);
  Sound("s_07");
}
