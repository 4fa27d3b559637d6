/*
 * Runs the man's timed actions, his sleep and revival, and the neighbours' offers, pairing
 * requests with Receive methods that apply the replies. The player and man data in SystemData hold
 * the shared state. The pending fields mark a start or finish on its way and reach the ActionFlow
 * functions through FlowState, which decide what a tap may do. Start picks up an action left from
 * before, begins the chain of state checks and later the loop that looks for neighbours. Awake has
 * to come first, since Send hands the static instance on with the request.
 */
#include "game/house/sys_action.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/audio/sys_music.h"
#include "game/base/localization.h"
#include "game/base/sys_ticker.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/g_timer.h"
#include "game/house/house_hooks.h"
#include "game/house/man_rules.h"
#include "game/house/panel_action.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_house.h"
#include "game/net/flow_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

using ActionFlow::BookTap;
using ActionFlow::StartCheck;
using TickerType = Define::TickerType;
using lantern::Clock;
using lantern::Log;
using lantern::Task;
using lantern::WallTime;

LANTERN_TYPE(SysAction) {
  t.Field("UI", &SysAction::UI);
  t.Field("UITimer", &SysAction::UITimer);
  t.Field("RedTip", &SysAction::RedTip);
  t.Field("NpcComeTime", &SysAction::NpcComeTime);
  t.Field("NpcLeaveTime", &SysAction::NpcLeaveTime);
  t.Field("NpcWaitTime", &SysAction::NpcWaitTime);
  t.Method("OnClickBook", &SysAction::OnClickBook);
  t.Method("OnClickStopSleep", &SysAction::OnClickStopSleep);
  t.Method("CheckSleep", &SysAction::CheckSleep);
  t.Method("OnClickActionNpc", &SysAction::OnClickActionNpc);
}

namespace {

void Tip(const std::string& s) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(s);
}
std::string Text(int key) {
  return Localization::GetString(key);
}
// The request runs on the flow controller and may outlive the main scene: its
// reply reaches the controller that sent it only while that one lives.
void Send(PacketA p) {
  FlowHooks::SendFor(SysAction::instance, std::move(p));
}
PlayerData& Player() {
  return SystemData::PlayerData;
}
ManData& Man() {
  return SystemData::ManData;
}
WallTime Now() {
  return Clock::Get().Now();
}
// Positive while the action runs, negative once its end has passed: an end 90 s ahead gives 90.0,
// one 10 s ago gives -10.0. Fractions of a second are kept.
double SecondsLeft() {
  return std::chrono::duration<double>(Player().ActionEndTime - Now()).count();
}

}  // namespace

void SysAction::Awake() {
  instance = this;
  // The two click hooks capture this, so they must not outlive the object; OnDestroy clears them.
  HouseHooks::IsManSleeping = [] { return SystemData::ManData.isSleep; };
  HouseHooks::OnClickStopSleep = [this] { OnClickStopSleep(); };
  HouseHooks::OnClickNpc = [this] { OnClickActionNpc(); };
}

void SysAction::OnDestroy() {
  // If another instance has since run Awake, the hooks are its own and must stay in place.
  if (instance != this) return;
  instance = nullptr;
  HouseHooks::IsManSleeping = nullptr;
  HouseHooks::OnClickStopSleep = nullptr;
  HouseHooks::OnClickNpc = nullptr;
}

void SysAction::Start() {
  StartSequence(ContinueAction(), "ContinueAction");
}

// Built afresh for each decision, so a pending mark set by one tap is already seen by the next.
ActionFlow::State SysAction::FlowState() const {
  return {Player().ActionID, Player().ActionEndTime, pendingStart_, pendingFinish_};
}

// Brings the house in line with an action begun earlier. Done lights the red tip at once; Running
// restarts the timer with the seconds left, so ShowManBack still fires at the original end time.
Task SysAction::ContinueAction() {
  co_await lantern::EndOfFrame();
  GetActionList();
  auto stage = ActionFlow::GetStage(FlowState(), Now());
  if (stage == ActionFlow::Stage::Done) {
    ShowActionTip();
  } else if (stage == ActionFlow::Stage::Running) {
    double left = SecondsLeft();
    if (auto* t = UITimer.get()) t->StartTimer(left, [this] { ShowManBack(); });
    if (SysHouse::instance) SysHouse::instance->PlayFastManAction(Player().ActionID, left);
  }
  CheckManState(Now());
  co_await lantern::WaitRealSeconds(NpcWaitTime);
  // The loop interval is the sum of both times, which makes it longer than a visit: with 60 to
  // come and 30 to leave it would be 90.
  SysTicker::AddLoops(
      TickerType::NpcAction, NpcComeTime + NpcLeaveTime, [this] { CheckSpecialAction(); }, this);
}

// ---- the action book

void SysAction::GetActionList() {
  Send(Packet::GetActionList([this](const std::string& b) { ReceiveGetActionList(b); }));
}

void SysAction::ReceiveGetActionList(const std::string& body) {
  Log::Info("Receive GetActionList");
  auto m = PacketDefine::Decode<PacketDefine::CheckAction>(body);
  if (!m.ok()) {
    Log::Info("_更新任務列表失敗 Code:" + m.error_code);
    return;
  }
  // The old list is dropped only after the reply has decoded well, so a failed update leaves the
  // book as it was.
  listActions.clear();
  for (const auto& a : m.train_list) {
    if (!Game::sheetAction.Get(a.train_id)) {
      Log::Warning("Action without a sheet row left out of the book: " + std::to_string(a.train_id));
      continue;
    }
    listActions.push_back(a);
  }
  // The count is taken from the filtered list and comes before the refresh, so the UI is redrawn
  // with both up to date.
  RefreshSpecialActionNum();
  if (auto* ui = UI.get()) ui->Refresh();
}

// An action is special when its sheet row gives an item. Rows with GotItemID 0, 12, 0 and 7 count
// as 2, which still lets CheckSpecialAction ask for another; a third stops it.
void SysAction::RefreshSpecialActionNum() {
  iSpecialActionNums = 0;
  for (const auto& a : listActions) {
    const auto* row = Game::sheetAction.Get(a.train_id);
    if (row && row->GotItemID != 0) ++iSpecialActionNums;
  }
  Log::Info("_目前擁有特別任務數量為：" + std::to_string(iSpecialActionNums));
}

void SysAction::OnClickBook() {
  // Cases that return keep the book closed, while those that break go on to show it. Collect
  // therefore opens the book while its finish request is still on the way.
  switch (ActionFlow::OnBookTap(Man().State, FlowState(), Now())) {
    case BookTap::TipAway: Tip(Localization::Format(Text(9000310), {Man().Name})); return;
    case BookTap::TipDead: Tip(Localization::Format(Text(9000311), {Man().Name})); return;
    case BookTap::Wait: Log::Info("Action book tap ignored: a request is on its way"); return;
    case BookTap::OfferFinish: {
      // The price follows the time left at the moment of the tap. It serves the dialog alone:
      // PayFinishAction sends no amount.
      int price = ManRules::FinishNowPrice(SecondsLeft());
      CheckBoxInfo info;
      info.src = Localization::Format(Text(9000309), {price});
      info.itemid = Define::AssignItem::Cash;
      info.paycount = price;
      info.nostrid = 9000610;
      info.callback = [this](bool isok) { PayFinishAction(isok); };
      if (auto* p = UIPopupMgr::instance) p->PopCheck(std::move(info));
      return;
    }
    case BookTap::Collect: FinishAction(); break;
    case BookTap::Open: break;
  }
  if (auto* ui = UI.get()) ui->Show();
}

void SysAction::StartAction(int id) {
  // Checked before any state changes, because a pending start is cleared by its reply and the
  // request needs the flow controller to run.
  if (!FlowHooks::FlowExists() || !SysHouse::instance) return;
  switch (ActionFlow::CanStart(FlowState(), Now(), Man().isSleep, SysHouse::instance->IsManBuzy())) {
    case StartCheck::AlreadyRequested: Log::Info("Action start ignored: a start is on its way"); return;
    case StartCheck::ManUnavailable: Tip(Localization::Format(Text(9000306), {Man().Name})); return;
    case StartCheck::ActionUnderWay: Log::Info("Action start ignored: an action is under way"); return;
    case StartCheck::Ok: break;
  }
  // Kept for ReceiveStartAction, which restores both values if the start is refused.
  beforeId_ = Player().ActionID;
  beforeEnd_ = Player().ActionEndTime;
  pendingStart_ = id;
  // The new id is in place before the reply, while ActionEndTime still belongs to the previous
  // action. Until the reply, pendingStart_ is what tells FlowState that the pair does not match
  // yet.
  Player().ActionID = id;
  if (auto* ui = UI.get()) ui->Close();
  Send(Packet::StartAction(id, [this](const std::string& b) { ReceiveStartAction(b); }));
}

void SysAction::ReceiveStartAction(const std::string& body) {
  Log::Info("Receive StartAction");
  // Read and cleared before decoding, so a refusal also frees the book for another start.
  int requested = pendingStart_;
  pendingStart_ = 0;
  auto m = PacketDefine::Decode<PacketDefine::StartAction>(body);
  if (!m.ok()) {
    // A refused start puts back what was there before it, unless something
    // else has set the action meanwhile.
    if (Player().ActionID == requested) {
      // No action is stored as -1, so an earlier id of 0 comes back as -1, while 7 comes back as
      // 7.
      Player().ActionID = beforeId_ > 0 ? beforeId_ : -1;
      Player().ActionEndTime = beforeEnd_;
    }
    Tip("_Fail to start train\nCode:" + m.error_code);
    return;
  }
  // Sets the id again in case something else changed it while the request was under way.
  if (requested > 0) Player().ActionID = requested;
  Player().UpdateItemNums(Define::AssignItem::Coin, m.game_coin);
  Player().ActionEndTime = SysTicker::TimeAfter(m.left_time);
  if (auto* t = UITimer.get()) t->StartTimer(m.left_time, [this] { ShowManBack(); });
  // Makes ShowActionTip play its sound once when this action ends; the flag is cleared there, so
  // later tips stay silent.
  isFormStart = true;
  if (SysHouse::instance) SysHouse::instance->PlayManAction(Player().ActionID, m.left_time);
}

// Timer callback for the end of an action. The action itself stays uncollected until a tap on the
// book sends the finish request.
void SysAction::ShowManBack() {
  if (SysHouse::instance) SysHouse::instance->StopAction(Now());
  ShowActionTip();
}

void SysAction::ShowActionTip() {
  if (auto* r = RedTip.get()) r->SetActive(true);
  if (isFormStart) {
    if (SysMusic::instance) SysMusic::instance->PlaySound("s_05");
    isFormStart = false;
  }
}

void SysAction::FinishAction() {
  // Set before sending, so that FlowState reports the finish to any tap made before the reply.
  pendingFinish_ = true;
  Send(Packet::FinishAction([this](const std::string& b) { ReceiveFinishAction(b); }));
}

void SysAction::PayFinishAction(bool isok) {
  if (!isok) return;
  pendingFinish_ = true;
  Send(Packet::PayFinishAction([this](const std::string& b) { ReceiveFinishAction(b); }));
}

// Handles both the free and the paid finish. The pending mark goes first, so a refused finish can
// be tried again.
void SysAction::ReceiveFinishAction(const std::string& body) {
  Log::Info("Receive FinishAction");
  pendingFinish_ = false;
  auto m = PacketDefine::Decode<PacketDefine::FinishAction>(body);
  if (!m.ok()) {
    Tip("_Fail to finish train\nCode:" + m.error_code);
    return;
  }
  if (auto* r = RedTip.get()) r->SetActive(false);
  TipForFinishAction(m);
  const auto& res = m.action_result;
  // A negative shop_coin means the reply carries no cash balance, and 0 is a valid one. With a
  // balance the timer is stopped too, as it could otherwise still fire ShowManBack and light the
  // red tip for an action already collected.
  if (res.shop_coin >= 0) {
    Player().UpdateItemNums(Define::AssignItem::Cash, res.shop_coin);
    if (auto* t = UITimer.get()) t->StopTimer();
    if (SysHouse::instance) SysHouse::instance->StopAction(Now());
  }
  std::vector<int> ids, counts;
  if (m.got_item > 0 && m.got_item_num > 0) {
    // The player data takes the new total and the popup the gain: 2 items gained for a total of 5
    // stores 5 and shows 2. The ids and counts lists must grow together, since they are matched by
    // position.
    Player().UpdateItemNums(m.got_item, res.got_item_total_num);
    ids.push_back(m.got_item);
    counts.push_back(m.got_item_num);
  }
  if (m.got_game_coin > 0) {
    Player().UpdateItemNums(Define::AssignItem::Coin, res.game_coin);
    ids.push_back(Define::AssignItem::Coin);
    counts.push_back(m.got_game_coin);
  }
  if (!ids.empty()) {
    if (auto* p = UIPopupMgr::instance) p->PopItem(ids, counts);
  }
  Man().UpdateManData(res);
  // The house is given the current id to end the action; with no house the id is cleared here
  // directly.
  if (SysHouse::instance)
    SysHouse::instance->StopManAction(Player().ActionID);
  else
    Player().ActionID = -1;
}

void SysAction::TipForFinishAction(const PacketDefine::FinishAction& data) {
  std::string s = Text(9000307);
  // Pairs the text key of each stat's name with its change. Changes of 3, 0 and -1 add one line,
  // for the 3, because losses and zeros are left out.
  std::pair<int, int> changes[] = {{9000300, data.chg_int_pt},
                                   {9000301, data.chg_power_pt},
                                   {9000302, data.chg_dex_pt},
                                   {9000303, data.chg_moral_pt},
                                   {9000304, data.chg_charming_pt}};
  for (auto [name, chg] : changes) {
    if (chg > 0) s += "\n" + Localization::Format(Text(9000308), {Text(name), chg});
  }
  Tip(s);
}

// ---- state, sleep and revival

void SysAction::CheckManState(WallTime) {
  // One link in a chain: the reply schedules the next check, so no loop is needed.
  Send(Packet::CheckState([this](const std::string& b) { ReceiveManState(b); }));
}

void SysAction::ScheduleStateCheck(double sec) {
  SysTicker::AddTickers(
      TickerType::ManState, sec, nullptr, [this](WallTime t) { CheckManState(t); }, this);
}

void SysAction::ReceiveManState(const std::string& body) {
  Log::Info("Receive CheckManState");
  auto m = PacketDefine::Decode<PacketDefine::ManState>(body);
  if (!m.ok()) {
    Tip("_Fail to check man state\nCode:" + m.error_code);
    // One failed check does not end the checks for the rest of the visit.
    Log::Info("The man's state is checked again in " + std::to_string(int(StateRetrySeconds)) + " s");
    ScheduleStateCheck(StateRetrySeconds);
    return;
  }
  if (SysHouse::instance) SysHouse::instance->UpdateManState(m);
  // A value of -1 ends the chain. Otherwise the wait is at least StateMinSeconds, so a reply of 0
  // cannot cause back-to-back requests.
  if (m.next_refresh_man_status_time != -1) {
    ScheduleStateCheck(std::max<double>(m.next_refresh_man_status_time, StateMinSeconds));
  }
}

void SysAction::StartSleep() {
  Send(Packet::StartSleep([this](const std::string& b) { ReceiveSleepStatu(b); }));
}

void SysAction::OnClickStopSleep() {
  Send(Packet::StopSleep([this](const std::string& b) { ReceiveSleepStatu(b); }));
}

void SysAction::CheckSleep() {
  Send(Packet::CheckSleep([this](const std::string& b) { ReceiveSleepStatu(b); }));
}

// Shared reply of start, stop and check, so the sleep state is taken from the reply and not from
// the request: rest_status 0 is awake, any other value asleep. On failure isAct is reset on the
// man's spine and the stored state stays.
void SysAction::ReceiveSleepStatu(const std::string& body) {
  Log::Info("Receive SleepStatu");
  auto m = PacketDefine::Decode<PacketDefine::ManSleep>(body);
  if (!m.ok()) {
    if (SysHouse::instance)
      if (auto* man = SysHouse::instance->spineMan.get()) man->isAct = false;
    Tip("_Fail to change sleep statu\nCode:" + m.error_code);
    return;
  }
  Man().isSleep = m.rest_status != 0;
  if (SysHouse::instance) SysHouse::instance->SetManSleep(Man().isSleep);
  Man().UpdateManTired(m.tired_pt);
}

void SysAction::SendRiseMan(bool isok) {
  if (!isok) return;
  Send(Packet::RiseMan([this](const std::string& b) { ReceiveRiseMan(b); }));
}

void SysAction::ReceiveRiseMan(const std::string& body) {
  Log::Info("Receive RiseMan");
  auto m = PacketDefine::Decode<PacketDefine::ManState>(body);
  if (!m.ok()) {
    Tip("_Fail to rise man\nCode:" + m.error_code);
    return;
  }
  // Only the coin balance is taken from this reply. The man's new state comes through the check
  // below, which also restarts the chain if -1 had ended it.
  Player().UpdateItemNums(Define::AssignItem::Coin, m.game_coin);
  if (Man().isSleep) OnClickStopSleep();
  CheckManState(Now());
}

// ---- neighbours

void SysAction::CheckSpecialAction() {
  if (iSpecialActionNums > 2) return;
  // A neighbour already in the house keeps its offer until it is answered.
  if (iSpecialActionID > 0) return;
  const auto& st = Man().Status;
  // One status value at 100 or more is enough: 40, 99 and 100 ask for a neighbour, 40, 99 and 99
  // do not.
  if (std::any_of(st.begin(), st.end(), [](int v) { return v >= 100; })) GetNpcAction();
}

void SysAction::GetNpcAction() {
  Send(Packet::GetNpcAction([this](const std::string& b) { ReceiveGetNpcAction(b); }));
}

void SysAction::ReceiveGetNpcAction(const std::string& body) {
  Log::Info("Receive GetNpcAction");
  auto m = PacketDefine::Decode<PacketDefine::NpcAction>(body);
  if (!m.ok()) {
    Tip("_Fail get npc quest\nCode:" + m.error_code);
    return;
  }
  // From here a positive id marks an open offer, which holds back further checks until a reply
  // clears it.
  iSpecialActionID = m.train_id;
  if (iSpecialActionID > 0) StartSequence(ActionNpcCome(), "ActionNpcCome");
}

Task SysAction::ActionNpcCome() {
  const auto* row = Game::sheetAction.Get(iSpecialActionID);
  if (!row) co_return;
  // The neighbour's spine is named after the item the action gives, so GotItemID 12 creates
  // "Spine_12".
  if (SysHouse::instance) SysHouse::instance->CreateSpine("Spine_" + std::to_string(row->GotItemID));
  co_await lantern::EndOfFrame();
  SysTicker::AddTickers(
      TickerType::NpcAction, double(NpcLeaveTime), nullptr, [this](WallTime t) { ActionNpcLeave(t); }, this);
}

void SysAction::ActionNpcLeave(WallTime) {
  // An offer still open when the time is up is declined for the player; one already answered has
  // id 0 and is left alone.
  if (iSpecialActionID > 0) ReplyNpcAction(0);
}

void SysAction::OnClickActionNpc() {
  if (iSpecialActionID > 0 && UIManager::instance) UIManager::instance->PopNpcAction(iSpecialActionID);
}

// Zero declines and any other value accepts. The offer id stays set until the reply succeeds.
void SysAction::ReplyNpcAction(int accept) {
  Send(Packet::ReplyNpcAction(iSpecialActionID, accept != 0,
                              [this](const std::string& b) { ReceiveReplyNpcAction(b); }));
}

void SysAction::ReceiveReplyNpcAction(const std::string& body) {
  Log::Info("Receive ReplyNpcAction");
  auto m = PacketDefine::ParseBaseMsg(body);
  if (!m.ok()) {
    Tip("_Fail reply Npc quest\nCode:" + m.error_code);
    return;
  }
  // Clearing the id lets CheckSpecialAction ask again. The list is then fetched anew, which also
  // recounts the special actions after an accepted offer.
  iSpecialActionID = 0;
  if (SysHouse::instance) SysHouse::instance->DestroySpine();
  GetActionList();
}
