#include "game/house/sys_trash.h"

#include <algorithm>
#include <charconv>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/house/house_hooks.h"
#include "game/house/house_send.h"
#include "game/house/panel_interactive.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_house.h"
#include "game/ui/ui_popup_mgr.h"
#include "game/util/rand_tool.h"

using A = Define::ActionType;
using lantern::Log;

LANTERN_TYPE(SysTrash) {
  t.Field("ObjTrash", &SysTrash::ObjTrash);
  t.Field("ShownTrash", &SysTrash::ShownTrash);
}

LANTERN_TYPE(CtrlTrash) {
  t.Base<BaseInteractive>();
}

namespace {

void Tip(const std::string& s) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(s);
}
PlayerData& Player() {
  return SystemData::PlayerData;
}
lantern::WallTime Now() {
  return lantern::Clock::Get().Now();
}
void Erase(std::vector<int>& v, int x) {
  std::erase(v, x);
}
void PushOnce(std::vector<int>& v, int x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
SpineCtrl* Man() {
  return SysHouse::instance ? SysHouse::instance->spineMan.get() : nullptr;
}

}  // namespace

void SysTrash::Awake() {
  instance = this;
  HouseHooks::TrashTarget = [this]() -> std::optional<lantern::Vec2> {
    auto* t = Target.get();
    if (!t) return std::nullopt;
    auto p = t->WorldPosition();
    return lantern::Vec2{p.x, p.y};
  };
  HouseHooks::GetTrash = [this] { GetTrash(); };
  PanelInteractive::ClearTrash = [](BaseInteractive* piece) {
    if (piece) piece->DoAction(A::Clear);
  };
}

void SysTrash::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  HouseHooks::TrashTarget = nullptr;
  HouseHooks::GetTrash = nullptr;
  PanelInteractive::ClearTrash = nullptr;
}

void SysTrash::Start() {
  IDs.clear();
  InUseIDs.clear();
  for (size_t i = 0; i < ObjTrash.size(); ++i) {
    auto* o = ObjTrash[i].get();
    if (!o) continue;
    if (SpotIndex(o) != int(i)) {
      Log::Error("Trash spot " + std::to_string(i) + " is named \"" + o->name() + "\": left out");
      o->SetActive(false);
      continue;
    }
    o->SetActive(false);
    IDs.push_back(int(i));
  }
  UpdateTrashData();
}

std::optional<int> SysTrash::SpotIndex(const lantern::Object* o) const {
  if (!o) return std::nullopt;
  const std::string& name = o->name();
  int v = -1;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
  if (ec != std::errc() || end != name.data() + name.size() || v < 0 || size_t(v) >= ObjTrash.size())
    return std::nullopt;
  return v;
}

// ---- status and countdown

void SysTrash::UpdateTrashData() {
  SendFrom(this, Packet::CheckTrashStatus([this](const std::string& b) { ReceiveCheckTrash(b); }));
}

void SysTrash::ReceiveCheckTrash(const std::string& body) {
  Log::Info("Receive ReceiveGetTrash");
  auto m = PacketDefine::Decode<PacketDefine::CheckTrash>(body);
  if (!m.ok()) {
    SetAllTrashEnable(false);
    Tip("_取得垃圾狀態失敗 Code:" + m.error_code);
    return;
  }
  Player().TrashNum = m.trash_num;
  UpdateState(m.trash_time_left);
}

void SysTrash::UpdateState(double time) {
  CountTime = time;
  // The countdown keeps a due time and compares it with the clock, so a long
  // pause (the game in the background) does not stretch it.
  countDue_ = Now() + std::chrono::duration_cast<lantern::WallTime::duration>(
                          std::chrono::duration<double>(std::clamp(time, 0.0, 100.0 * 365 * 86400)));
  if (time > 0 && !CountDown.running()) CountDown = StartSequence(IE_CountDown(), "IE_CountDown");
  size_t shown = InUseIDs.size();
  while (int(InUseIDs.size()) < Player().TrashNum && !IDs.empty()) {
    size_t before = InUseIDs.size();
    AddOneTrash();
    if (InUseIDs.size() == before) break;
  }
  if (InUseIDs.size() != shown) Log::Info("Trash on the floor: " + std::to_string(InUseIDs.size()));
}

lantern::Task SysTrash::IE_CountDown() {
  while (Now() < countDue_) {
    co_await lantern::WaitRealSeconds(1);
    CountTime = std::max(0.0, std::chrono::duration<double>(countDue_ - Now()).count());
  }
  CountTime = 0;
  CountDown = {};
  UpdateTrashData();
}

void SysTrash::AddOneTrash() {
  // A spot freed for the piece being cleaned still shows it until the man is
  // done: it is not taken again before then.
  std::vector<int> free;
  for (int id : IDs)
    if (auto* o = ObjTrash[size_t(id)].get(); o && !o->activeSelf()) free.push_back(id);
  if (free.empty()) return;
  int id = RandTool::NextList(free);
  ObjTrash[size_t(id)]->SetActive(true);
  Erase(IDs, id);
  InUseIDs.push_back(id);
  RefreshShownTrash();
}

void SysTrash::RefreshShownTrash() {
  ShownTrash = InUseIDs.empty() ? nullptr : ObjTrash[size_t(InUseIDs.back())].get();
}

void SysTrash::DelOneTrash(lantern::Object* target) {
  auto id = SpotIndex(target);
  if (!id) {
    Log::Warning("A trash piece that names no spot: " + (target ? target->name() : std::string("none")));
    return;
  }
  Erase(InUseIDs, *id);
  PushOnce(IDs, *id);
  RefreshShownTrash();
}

// ---- cleaning up

void SysTrash::OnClickTrash(lantern::Object* target) {
  // The tapped piece is let go first, so that it can be tapped again.
  if (HouseHooks::CloseTapPanel) HouseHooks::CloseTapPanel();
  auto* house = SysHouse::instance;
  if (!house || !target) return;
  if (SystemData::ManData.isSleep || house->IsManBuzy() || house->IsManLock()) {
    Tip(Localization::Format(Localization::GetString(9000306), {SystemData::ManData.Name}));
    return;
  }
  SetAllTrashEnable(true);
  Target = target;
  DelOneTrash(target);
  if (Player().TrashNum > 0) {
    SendGetTrashItem();
    return;
  }
  // The server has no trash left to pay for (pieces are never taken away by
  // a status reply): the piece goes without a reward.
  target->SetActive(false);
  Target = nullptr;
  SetAllTrashEnable(false);
}

void SysTrash::SetAllTrashEnable(bool isenable) {
  for (auto& o : ObjTrash)
    if (auto* obj = o.get())
      if (auto* piece = obj->GetComponent<CtrlTrash>()) piece->isAct = isenable;
}

void SysTrash::SendGetTrashItem() {
  SendFrom(this, Packet::GetTrashItem([this](const std::string& b) { ReceiveGetTrashItem(b); }));
}

void SysTrash::ReceiveGetTrashItem(const std::string& body) {
  Log::Info("Receive ReceiveGetTrash");
  auto m = PacketDefine::Decode<PacketDefine::GetTrash>(body);
  if (!m.ok()) {
    // The piece stays where it is and in use.
    if (auto id = SpotIndex(Target.get())) {
      Erase(IDs, *id);
      PushOnce(InUseIDs, *id);
      RefreshShownTrash();
    }
    Target = nullptr;
    SetAllTrashEnable(false);
    UpdateTrashData();
    Tip("_取得垃圾失敗 Code:" + m.error_code);
    return;
  }
  Player().TrashNum = m.trash_num;
  holdTrash = m;
  Log::Info("The man cleans the trash");
  // A man without a cleaning behaviour would stay busy in it for good.
  if (auto* man = Man(); man && man->FindAction(A::Clear)) man->DoAction(A::Clear);
  // A man who cannot clean (gone, busy, asleep) still delivers the reward:
  // Update hands it over at once.
}

void SysTrash::Update() {
  // The reward is held while the man cleans; when his cleaning does not run
  // or stops before its end, it is given now.
  if (!holdTrash || !Target.get()) return;
  SpineCtrl* man = Man();
  if (!man || man->nowAction != A::Clear) GetTrash();
}

void SysTrash::GetTrash() {
  auto* t = Target.get();
  if (!t) return;
  t->SetActive(false);
  Target = nullptr;
  SetAllTrashEnable(false);
  if (!holdTrash) return;
  auto held = *holdTrash;
  holdTrash.reset();
  UpdateItemNum(held);
  UpdateState(held.trash_time_left);
}

void SysTrash::UpdateItemNum(const PacketDefine::GetTrash& data) {
  std::vector<int> ids, counts;
  if (data.game_coin > 0) {
    ids.push_back(Define::AssignItem::Coin);
    counts.push_back(data.game_coin);
    Player().UpdateItemNums(Define::AssignItem::Coin, data.action_result.game_coin);
  }
  if (data.item_id > 0) {
    ids.push_back(data.item_id);
    counts.push_back(data.action_result.total_nums - Player().GetItemNums(data.item_id));
    Player().UpdateItemNums(data.item_id, data.action_result.total_nums);
  }
  Log::Info("Trash cleared: +" + std::to_string(data.game_coin) + " coins, item " +
            std::to_string(data.item_id));
  if (auto* popups = UIPopupMgr::instance) popups->PopItem(ids, counts);
}

// ---- CtrlTrash

void CtrlTrash::DoAction(Define::ActionType action) {
  if (action == A::Clear && SysTrash::instance) SysTrash::instance->OnClickTrash(gameObject());
}
