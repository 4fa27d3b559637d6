/*
 * Holds the latest quest state from the server in nowdata and makes the bird, the feather, the
 * marker and the quest panel follow it. Each successful reply, whether to a check or to a
 * decision, is stored there and passed to UpdateState, which sets nextTime and starts a wait that
 * asks the server again when it is reached. nowdata must be stored before UpdateState runs,
 * because the marker and the bird's delayed hiding read it. Accepting, refusing and handing in
 * share one pending flag, so only one decision is under way at a time.
 */
#include "game/features/sys_quest.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/features/feature_hooks.h"
#include "game/features/panel_request.h"
#include "game/features/quest_rules.h"
#include "game/house/sprite_ctrl.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

using lantern::Clock;
using lantern::Log;
using lantern::Task;
using lantern::WallTime;

LANTERN_TYPE(SysQuest) {
  t.Field("UI", &SysQuest::UI);
  t.Field("Bird", &SysQuest::Bird);
  t.Field("Feather", &SysQuest::Feather);
  t.Field("Tip", &SysQuest::Tip);
  t.Method("OnClickBird", &SysQuest::OnClickBird);
  t.Method("OnClickBirdFeather", &SysQuest::OnClickBirdFeather);
}

namespace {

void PopTip(const std::string& s) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(s);
}
PlayerData& PlayerState() {
  return SystemData::PlayerData;
}
WallTime Now() {
  return Clock::Get().Now();
}
// Null for an id the sheet does not have; callers test for it.
const SheetDefine::QuestData* Row(int id) {
  return Game::sheetQuest.Get(id);
}

}  // namespace

void SysQuest::Awake() {
  instance = this;
  nextTime = Now();
  // No reply has come yet, and -1 keeps this apart from the accepted state, 1, on which the marker
  // depends.
  nowdata.status = -1;
}

void SysQuest::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SysQuest::Start() {
  UpdateQuestData(Now());
}

// The time passed in is not used; the server alone decides the state.
void SysQuest::UpdateQuestData(WallTime) {
  FeatureHooks::SendFor(this, Packet::CheckWork([this](const std::string& b) { ReceiveCheckWork(b); }));
}

void SysQuest::ReceiveCheckWork(const std::string& body) {
  Log::Info("Receive CheckWork");
  auto m = PacketDefine::Decode<PacketDefine::WorkStatu>(body);
  // A failed check is only logged: the state, the bird and the deadline stay as they were.
  if (!m.ok()) {
    Log::Info("_檢查委託狀態失敗 Code:" + m.error_code);
    return;
  }
  nowdata = m;
  UpdateState(m.status, m.left_time);
}

// The seconds go through CheckSeconds first, and the result serves both the deadline and the
// panel. If 90 comes out at 12:00:00, the next check is due at 12:01:30.
void SysQuest::UpdateState(int statu, int time) {
  time = QuestRules::CheckSeconds(time);
  const bool bird = QuestRules::BirdShown(statu);
  if (auto* b = Bird.get()) {
    if (bird) {
      b->gameObject()->SetActive(true);
      // The object must be active before it can fade in. In the other direction it is switched off
      // only by HideBird, after the fade, or the fade would not be seen. A bird already inactive
      // is not faded out again.
      b->FadeIn();
    } else if (b->gameObject()->activeSelf()) {
      b->FadeOut();
      StartSequence(HideBird(), "HideBird");
    }
  }
  if (auto* f = Feather.get()) f->gameObject()->SetActive(!bird);
  nextTime = Now() + std::chrono::seconds(time);
  // The state is asked for again when its time is up (one wait at a time).
  StopSequence(birdWork_);
  birdWork_ = StartSequence(BirdWork(), "BirdWork");
  // The marker follows the player's items only while a quest is accepted,
  // and only as long as this controller lives: the listener is bound to it,
  // so a scene left with an accepted quest leaves nothing behind.
  if (statu == 1) {
    // The accepted state can arrive many times in a row, so a listener still in place is kept and
    // not added twice.
    if (!UIManager::EventUpdateItem.Has(itemListener_))
      itemListener_ = UIManager::EventUpdateItem.Add(this, [this] { RefreshTip(); });
  } else {
    UIManager::EventUpdateItem.Remove(itemListener_);
    // Zero stands for "no listener"; FollowsItems relies on it.
    itemListener_ = 0;
  }
  RefreshTip();
  if (auto* ui = UI.get()) ui->SetTimeLeft(time);
}

bool SysQuest::FollowsItems() const {
  return itemListener_ != 0 && UIManager::EventUpdateItem.Has(itemListener_);
}

Task SysQuest::BirdWork() {
  // nextTime is read on every test, not copied at the start, so the wait follows the current
  // deadline.
  co_await lantern::WaitUntil([this] { return Now() >= nextTime; });
  UpdateQuestData(Now());
}

Task SysQuest::HideBird() {
  const float sec = Bird ? Bird->FadeSec : 0.f;
  co_await lantern::WaitSeconds(sec);
  // Tested again after the wait: a reply during the fade may have brought the bird back, and
  // hiding it then would undo that.
  if (auto* b = Bird.get(); b && !QuestRules::BirdShown(nowdata.status)) b->gameObject()->SetActive(false);
}

void SysQuest::RefreshTip() {
  if (!Tip) return;
  const auto* row = Row(nowdata.work_id);
  // Besides being payable, the quest must ask for at least one item; one that asks for nothing
  // shows no marker.
  SetTipActive(nowdata.status == 1 && row && QuestRules::CanPay(*row, PlayerState()) &&
               row->ItemCount_01 > 0);
}

void SysQuest::SetTipActive(bool active) {
  auto* t = Tip.get();
  // Item changes can come often, so the object is touched only when its state really differs.
  if (t && t->activeSelf() != active) t->SetActive(active);
}

void SysQuest::OnClickBird() {
  if (auto* ui = UI.get()) ui->SetEnable(nowdata.work_id, nowdata.status);
}

void SysQuest::OnClickBirdFeather() {
  // Fractions are kept: 90 seconds left give 1.5 minutes.
  const double minutes = std::chrono::duration<double>(nextTime - Now()).count() / 60.0;
  PopTip(Localization::Format(Localization::GetString(9000481), {minutes}));
}

// The flow is tested before the flag is set: without a flow no reply would come to clear it, and
// later decisions would be ignored. `what` is used only in the log.
void SysQuest::Send(bool& pending, const char* what, PacketA packet) {
  if (!FeatureHooks::FlowExists()) return;
  if (pending) {
    Log::Info(std::string(what) + " ignored: a decision is on its way");
    return;
  }
  pending = true;
  FeatureHooks::SendFor(this, std::move(packet));
}

// A tap on refuse or hand-in while this is unanswered is ignored too, as all three pass the same
// flag.
void SysQuest::AcceptWork() {
  Send(pendingDecision_, "Accept",
       Packet::AcceptWork([this](const std::string& b) { ReceiveAcceptWork(b); }));
}

void SysQuest::RefuseWork() {
  Send(pendingDecision_, "Refuse",
       Packet::RefuseWork([this](const std::string& b) { ReceiveRefuseWork(b); }));
}

void SysQuest::FinishWork() {
  Send(pendingDecision_, "Hand-in",
       Packet::FinishWork([this](const std::string& b) { ReceiveFinishWork(b); }));
}

void SysQuest::ReceiveAcceptWork(const std::string& body) {
  Log::Info("Receive GetWork");
  // Cleared before the reply is decoded, so the player can decide again even after a refusal by
  // the server.
  pendingDecision_ = false;
  auto m = PacketDefine::Decode<PacketDefine::WorkStatu>(body);
  if (!m.ok()) {
    PopTip("_Fail to Accept work\nCode:" + m.error_code);
    return;
  }
  nowdata = m;
  UpdateState(m.status, m.left_time);
  // The panel is shown again with the new state, whereas refusing and handing in close it.
  if (auto* ui = UI.get()) ui->SetEnable(m.work_id, m.status);
}

void SysQuest::ReceiveRefuseWork(const std::string& body) {
  Log::Info("Receive DenyWork");
  pendingDecision_ = false;
  auto m = PacketDefine::Decode<PacketDefine::WorkStatu>(body);
  if (!m.ok()) {
    PopTip("_Fail to Refuse work\nCode:" + m.error_code);
    return;
  }
  nowdata = m;
  UpdateState(m.status, m.left_time);
  if (auto* ui = UI.get()) ui->Close();
}

void SysQuest::ReceiveFinishWork(const std::string& body) {
  Log::Info("Receive FinishWork");
  pendingDecision_ = false;
  auto m = PacketDefine::Decode<PacketDefine::WorkReward>(body);
  if (!m.ok()) {
    PopTip("_Fail to finish work\nCode:" + m.error_code);
    return;
  }
  // The order matters. The payment is looked up by nowdata.work_id, which must still name the
  // finished quest, so it comes before the reply is stored. It also comes before ShowItem, so that
  // RewardGains sees the counts with the payment already taken off.
  UpdatePayItem();
  nowdata = m;
  ShowItem(m);
  PlayerState().SetCampIndex(m.campindex);
  UpdateState(m.status, m.left_time);
  if (auto* ui = UI.get()) ui->Close();
}

void SysQuest::UpdatePayItem() {
  const auto* row = Row(nowdata.work_id);
  // The payment is added as a negative count: with 5 held and 3 asked for, 2 remain. A quest
  // missing from the sheet takes nothing.
  if (row && row->ItemCount_01 > 0) PlayerState().AddItem(row->Item_01, -row->ItemCount_01);
}

void SysQuest::ShowItem(const PacketDefine::WorkReward& data) {
  std::vector<int> ids, gains;
  for (const auto& g : QuestRules::RewardGains(data, PlayerState())) {
    ids.push_back(g.item_id);
    gains.push_back(g.gain);
    // The player's count is set to the total, while the popup gets the gain.
    PlayerState().UpdateItemNums(g.item_id, g.total);
  }
  if (auto* p = UIPopupMgr::instance; p && !ids.empty()) p->PopItem(ids, gains);
}
