/*
 * Shows the man of the house as his state demands, plays his timed actions and handles the
 * neighbour's figure, the harvests and the house level. Start draws the man from the shared
 * SystemData; afterwards server replies, tickers and HouseHooks callbacks change that data or
 * drive the character in spineMan, which is empty while he is dead, away or in bed. Harvest
 * objects register themselves here, send their taps through SysHouse and are refreshed together
 * once a reply has stored new times. State must be written before the man is created again,
 * because his creation reads it.
 */
#include "game/house/sys_house.h"

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "game/audio/sys_music.h"
#include "game/base/localization.h"
#include "game/base/sys_ticker.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/ctrl_house_obj.h"
#include "game/house/house_hooks.h"
#include "game/house/man_rules.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_action.h"
#include "game/net/flow_hooks.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

using ActionType = Define::ActionType;
using ManState = Define::ManState;
using TickerType = Define::TickerType;
using lantern::WallTime;

LANTERN_TYPE(SysHouse) {
  t.Field("spineMan", &SysHouse::spineMan);
  t.Field("spinePlayer", &SysHouse::spinePlayer);
  t.Field("pointBird", &SysHouse::pointBird);
  t.Field("pointBoiler", &SysHouse::pointBoiler);
  t.Field("pointPlayerSpell", &SysHouse::pointPlayerSpell);
  t.Field("objTomb", &SysHouse::objTomb);
  t.Field("objBed", &SysHouse::objBed);
  t.Field("objBedHead", &SysHouse::objBedHead);
  t.Field("objCookPot", &SysHouse::objCookPot);
  t.Field("animaTable", &SysHouse::animaTable);
  t.Field("objStorePaintVfx", &SysHouse::objStorePaintVfx);
  t.Field("objNpc", &SysHouse::objNpc);
  t.Field("vecNpcPos", &SysHouse::vecNpcPos);
  t.Method("OnClickTomb", &SysHouse::OnClickTomb);
  t.Method("SendHouseLvUp", &SysHouse::SendHouseLvUp);
}

LANTERN_TYPE(CtrlHarvest) {
  t.Field("myType", &CtrlHarvest::myType);
  t.Field("myVfx", &CtrlHarvest::myVfx);
}

namespace {

void Tip(const std::string& s) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(s);
}
void Hold(bool on) {
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(on);
}
// An empty reference is skipped, so a scene without the bed or the tomb still works.
void SetShown(const lantern::Ref<lantern::Object>& o, bool on) {
  if (auto* obj = o.get()) obj->SetActive(on);
}
std::string Text(int key) {
  return Localization::GetString(key);
}
// Returned by reference: what is written through it changes the shared data that other controllers
// read.
ManData& Man() {
  return SystemData::ManData;
}
PlayerData& Player() {
  return SystemData::PlayerData;
}

}  // namespace

void SysHouse::Awake() {
  instance = this;
  // These callbacks capture this house and are therefore cleared again in OnDestroy.
  HouseHooks::UsingHouseObj = [this](ActionType type, bool isuse) { UsingHouseObj(type, isuse); };
  HouseHooks::HouseLevel = [] { return SystemData::PlayerData.HouseLv; };
  HouseHooks::ShowBedHead = [this] {
    // He has walked into the bed: only the bed head shows him now.
    DestroyMan();
    SetShown(objBedHead, true);
  };
}

void SysHouse::OnDestroy() {
  // If a newer house has taken over, the hooks are its own by now, and clearing them here would
  // cut it off.
  if (instance == this) {
    instance = nullptr;
    HouseHooks::UsingHouseObj = nullptr;
    HouseHooks::HouseLevel = nullptr;
    HouseHooks::ShowBedHead = nullptr;
  }
}

void SysHouse::Start() {
  CheckMan();
  // The listener is added before the refresh below, so an update raised by that call already
  // reaches it.
  UIManager::EventUpdateFreeGacha.Add(this, [this] {
    SetShown(objStorePaintVfx, SystemData::instance && SystemData::instance->haveFreeGacha);
  });
  if (SystemData::instance) SystemData::instance->RefreshFreeGacha();
}

// ---- the man

void SysHouse::CheckMan() {
  const auto& p = Player();
  const auto& m = Man();
  using P = ManRules::Presentation;
  // At most one of tomb, bed head and character results from this choice. In the InBed case no
  // character exists at all, so other methods must cope with an empty spineMan.
  switch (ManRules::GetPresentation(m.State, m.isSleep, p.HouseLv, p.ActionID, p.ActionEndTime,
                                    lantern::Clock::Get().Now())) {
    case P::Absent: break;
    case P::Tomb: SetManDead(true); break;
    case P::InBed: SetShown(objBedHead, true); break;
    case P::AsleepInPlace:
      // He has to exist first: SetManSleep starts the sleep action on spineMan and has no one to
      // act on otherwise.
      CreateSpineMan("SpineMan", ManPos);
      SetManSleep(true);
      break;
    case P::Present: CreateSpineMan("SpineMan", ManPos); break;
  }
}

SpineCtrl* SysHouse::CreateSpineMan(const std::string& name, lantern::Vec2 pos) {
  // From this house level a sleeper is shown by the bed head alone, so no character is made and
  // the result is null. To wake him, isSleep must already be false when this is called.
  if (Man().isSleep && Player().HouseLv >= ManRules::BedSleepLevel) return nullptr;
  // An existing man is shown and moved rather than made twice. Callers may therefore ask for him
  // without checking whether he is there.
  if (auto* man = spineMan.get()) {
    man->gameObject()->SetActive(true);
    Place(man, pos);
    return man;
  }
  auto doc = UIPrefeb::LoadResourcesPrefeb(name);
  if (!doc) {
    lantern::Log::Error("The man's template is missing: " + name);
    return nullptr;
  }
  lantern::Object* o = lantern::Instantiate(*doc, gameObject());
  auto* man = o ? o->GetComponentInChildren<SpineCtrl>(true) : nullptr;
  if (!man) {
    lantern::Log::Error("The man's template has no character: " + name);
    // The instance is already in the scene under the house. Without a character nothing would
    // refer to it, so it is removed again.
    if (o) lantern::Destroy(o);
    return nullptr;
  }
  spineMan = man;
  Place(man, pos);
  return man;
}

void SysHouse::Place(SpineCtrl* man, lantern::Vec2 pos) {
  // His size and draw order are those of a walk that ended there.
  lantern::Object* o = man->gameObject();
  o->transform.localPosition = {pos.x, pos.y, 0};
  o->transform.localScale = man->GetScale(pos);
  if (auto* r = man->Renderer.get()) r->sortingOrder = SpineCtrl::SortingOrderAt(pos.y);
}

void SysHouse::DestroyMan() {
  if (auto* man = spineMan.get()) lantern::Destroy(man->gameObject());
  // Cleared at once, so that a CreateSpineMan following in the same call builds a new man instead
  // of reusing the one being destroyed.
  spineMan = nullptr;
}

void SysHouse::SetManDead(bool isdead) {
  SetShown(objTomb, isdead);
  // The bed goes and comes back with his death only from this house level; below it the bed is
  // left as it is.
  if (Player().HouseLv >= ManRules::BedHiddenWhenDeadLevel) SetShown(objBed, !isdead);
  if (isdead) {
    DestroyMan();
    return;
  }
  // He rises where the tomb stands. The tomb has just been hidden, but its position can still be
  // read, and ManPos serves when there is no tomb.
  lantern::Vec2 at = ManPos;
  if (auto* tomb = objTomb.get())
    at = lantern::Vec2{tomb->transform.localPosition.x, tomb->transform.localPosition.y};
  CreateSpineMan("SpineMan", at);
}

void SysHouse::SetManBack() {
  // He fades in at the door and walks in: the end of his Out action.
  if (auto* man = CreateSpineMan("SpineMan", DoorPos)) man->StopAction(ActionType::Out);
}

void SysHouse::UpdateManState(const PacketDefine::ManState& data) {
  // Checked before the cast, so an unknown number never becomes a state. The whole reply is
  // dropped then, its tiredness and hunger included.
  if (!Define::IsValidManState(data.man_status)) {
    lantern::Log::Warning("Unknown man state ignored: " + std::to_string(data.man_status));
    return;
  }
  auto s = static_cast<ManState>(data.man_status);
  // Taken before the update overwrites it, since the steps below depend on both the old and the
  // new state.
  ManState was = Man().State;
  // The state must be current before the man is created again: the
  // character's start reads it.
  Man().UpdateManState(data.man_status, data.next_refresh_man_status_time);
  // The old state is left first and the new one entered after it. From Dead to Away, for example,
  // the tomb is hidden and a man created in its place, then the Away branch removes him, so
  // neither remains. In the other order he would be left standing in the house.
  if (s != ManState::Dead && was == ManState::Dead) SetManDead(false);
  if (s != ManState::Away && was == ManState::Away) SetManBack();
  if (s == ManState::Away)
    DestroyMan();
  else if (s == ManState::Dead)
    SetManDead(true);
  // Applied on each valid reply, also when the state itself has not changed.
  Man().UpdateManTired(data.tired_pt);
  Man().UpdateManHungry(data.hungry_pt);
}

void SysHouse::SetManSleep(bool issleep) {
  if (issleep) {
    // A man who is present plays the sleep action, and the bed head appears later through the
    // ShowBedHead hook. With no man there is no one to walk, so the bed head is shown directly,
    // provided the house level allows sleeping in bed.
    if (auto* man = spineMan.get())
      man->DoAction(ActionType::Sleep);
    else if (Player().HouseLv >= ManRules::BedSleepLevel)
      SetShown(objBedHead, true);
    return;
  }
  SetShown(objBedHead, false);
  // A sleeper shown only by the bed head has no character, so he is created at the bed before his
  // sleep can be ended. This needs isSleep to be false by now, or CreateSpineMan returns null at
  // the bed level.
  if (!spineMan.get()) CreateSpineMan("SpineMan", BedPos);
  if (auto* man = spineMan.get()) man->StopAction(ActionType::Sleep);
}

void SysHouse::CheckManStateTip() {
  const auto& m = Man();
  // A key of 0 means there is nothing to tell.
  int key = ManRules::StateTipKey(m.State, m.Hungry, m.Tired, IsManBuzy() || IsManLock());
  if (key != 0) Tip(Text(key));
}

bool SysHouse::IsManBuzy() const {
  auto* man = spineMan.get();
  // A missing man counts as busy, and as locked in IsManLock, so callers do not need a separate
  // check for him.
  return !man || man->isAct;
}

bool SysHouse::IsManLock() const {
  auto* man = spineMan.get();
  return !man || man->isLock;
}

void SysHouse::OnClickTomb() {
  auto* popups = UIPopupMgr::instance;
  if (!popups) return;
  CheckBoxInfo info;
  info.src = Localization::Format(Text(9001490), {Define::Project::RiseManCoin});
  info.itemid = Define::AssignItem::Coin;
  info.paycount = Define::Project::RiseManCoin;
  // SysAction is looked up when the player answers, not when the question opens, because it may be
  // gone by then.
  info.callback = [](bool isok) {
    if (SysAction::instance) SysAction::instance->SendRiseMan(isok);
  };
  popups->PopCheck(std::move(info));
}

// ---- timed actions

ActionType SysHouse::GetActionType(int actionid) {
  // An id that is not in the sheet counts as Out.
  const auto* row = Game::sheetAction.Get(actionid);
  return row ? ManRules::GetActionType(row->ShowType) : ActionType::Out;
}

void SysHouse::PlayManAction(int actionid, double time) {
  const auto* row = Game::sheetAction.Get(actionid);
  auto* man = spineMan.get();
  if (!man || !row) return;
  ActionType act = ManRules::GetActionType(row->ShowType);
  // With a time of zero or less no end is scheduled, and the action runs until something else
  // stops it.
  if (time > 0) {
    // The kind is fixed now because the two stops differ. StopAction ends whatever he is doing
    // when the ticker fires, while StopFreeAction ends only a Free action and leaves another one
    // running.
    bool isFree = act == ActionType::Free;
    SysTicker::AddTickers(
        TickerType::ManAction, time, nullptr,
        [this, isFree](WallTime t) {
          if (isFree)
            StopFreeAction(t);
          else
            StopAction(t);
        },
        this);
  }
  man->DoAction(act);
}

void SysHouse::PlayFastManAction(int actionid, double time) {
  // Set before PlayManAction, which starts the action at once.
  if (auto* man = spineMan.get()) man->isSkipMove = true;
  PlayManAction(actionid, time);
}

void SysHouse::StopAction(WallTime) {
  auto* man = spineMan.get();
  if (!man) {
    // He comes back from an action only if he can: not while away or dead.
    ManState s = Man().State;
    if (s == ManState::Normal || s == ManState::Sick) SetManBack();
    return;
  }
  man->StopAction(man->nowAction);
}

void SysHouse::StopFreeAction(WallTime) {
  if (auto* man = spineMan.get()) man->StopAction(ActionType::Free);
}

void SysHouse::StopManAction(int actionid) {
  const auto* row = Game::sheetAction.Get(actionid);
  // Only a free action is ended here, 0.1 seconds later through the ticker. The action id is
  // cleared right away in either case, so the data shows no action before his animation stops.
  if (spineMan.get() && row && row->ShowType == "free") {
    SysTicker::AddTickers(
        TickerType::ManAction, 0.1, nullptr, [this](WallTime t) { StopFreeAction(t); }, this);
  }
  Player().ActionID = -1;
}

void SysHouse::UsingHouseObj(ActionType type, bool isuse) {
  if (type == ActionType::Cook) {
    // The pot is hidden for as long as he cooks and returns on release, whoever is at the table.
    SetShown(objCookPot, !isuse);
    return;
  }
  if (type != ActionType::Eat && type != ActionType::Read) return;
  // Eating and reading share one table, so a release counts only from its current user. If he
  // reads and a late release for Eat arrives, tableUser_ is Read and the table goes on showing
  // Read.
  if (!isuse && tableUser_ != type) return;  // not the one at the table
  // Recorded before the table is looked at, so the user is known even while the table is missing
  // or inactive and cannot play.
  tableUser_ = isuse ? type : ActionType::None;
  auto* table = animaTable.get();
  if (!table || !table->gameObject()->activeInHierarchy()) return;
  const char* state = !isuse ? "Wait" : type == ActionType::Eat ? "Eat" : "Read";
  if (table->Play(state)) lantern::Log::Info(std::string("Table plays ") + state);
}

void SysHouse::RefreshManClothes() {
  auto* man = spineMan.get();
  if (!man) return;
  const auto& m = Man();
  man->SetSkin(m.iSkin == 2020020 ? "villager" : m.iSkin == 2020030 ? "leather" : "barbarian");
  // Everything is hidden first, then the worn pieces are shown; otherwise a hat taken off would
  // stay visible. Head 2020050 with back 2020070, for example, shows three slots: both hat parts
  // and dummy_back02.
  man->HideAllSlot();
  std::vector<std::string> slots;
  switch (m.iHead) {
    case 2020040: slots = {"dummy_hatL01"}; break;
    case 2020050: slots = {"dummy_hatL02", "dummy_hatR02"}; break;
    case 2020060: slots = {"dummy_hatL03", "dummy_hatR03"}; break;
    default: break;
  }
  switch (m.iBack) {
    case 2020070: slots.push_back("dummy_back02"); break;
    case 2020080: slots.push_back("dummy_back01"); break;
    case 2020090: slots.push_back("dummy_back03"); break;
    default: break;
  }
  for (const auto& name : slots) man->SetSlotAlpha(name, 1);
}

// ---- talk-with conversations

void SysHouse::PlayTalkWith(int pkey) {
  lantern::Log::Info("Talk with " + std::to_string(pkey));
  // The lock is stored first: leaving in the middle does not give the
  // conversation again.
  if (SystemData::instance) SystemData::instance->SaveTalkWithTime();
  StartSequence(IE_TalkWith(pkey), "IE_TalkWith");
}

lantern::Task SysHouse::IE_TalkWith(int pkey) {
  const auto* row = Game::sheetTalkWith.Get(pkey);
  if (!row) co_return;
  const std::pair<std::string, int> lines[] = {{row->Talker_01, row->Chat_01},
                                               {row->Talker_02, row->Chat_02},
                                               {row->Talker_03, row->Chat_03},
                                               {row->Talker_04, row->Chat_04}};
  for (const auto& [talker, chat] : lines) {
    // An unused line is skipped without its wait, so a conversation with two speakers' lines and
    // two of none lasts 8 seconds. A line whose speaker is not in the house still takes its 4
    // seconds in silence.
    if (talker == "none") continue;
    SetTalk(talker, chat);
    co_await lantern::WaitSeconds(4);
  }
}

bool SysHouse::SetTalk(const std::string& name, int strid) {
  if (name == "player") {
    if (auto* p = spinePlayer.get()) p->TalkNow(strid);
    return spinePlayer.get() != nullptr;
  }
  if (name == "gil") {
    auto* man = spineMan.get();
    if (!man) return false;
    man->TalkNow(strid);
    // His own next talk is set 20 seconds ahead, beyond the 16 seconds that four lines can take,
    // so it does not cut into the conversation.
    man->SetNextTalkTimeBySec(20);
    return true;
  }
  return false;
}

// ---- the neighbour

void SysHouse::CreateSpine(const std::string& name) {
  // The previous neighbour goes first, even if the new template then turns out to be missing, so
  // there is never more than one.
  DestroySpine();
  auto doc = UIPrefeb::LoadResourcesPrefeb(name);
  if (!doc) {
    // The offer stays open and is declined when the visit times out.
    lantern::Log::Error("The neighbour's template is missing: " + name);
    return;
  }
  lantern::Object* npc = lantern::Instantiate(*doc, gameObject());
  if (!npc) return;
  npc->transform.localPosition = {vecNpcPos.x, vecNpcPos.y, 0};
  objNpc = npc;
  // This may find nothing. The neighbour then stands there without fading in.
  ctrlNpc = npc->GetComponentInChildren<CtrlNpc>(true);
  if (auto* c = ctrlNpc.get()) c->StartSequence(c->Fade(true), "Fade");
  if (SysMusic::instance) SysMusic::instance->PlaySound("s_08");
}

void SysHouse::DestroySpine() {
  if (auto* npc = objNpc.get()) lantern::Destroy(npc);
  objNpc = nullptr;
  ctrlNpc = nullptr;
}

// ---- harvests

void SysHouse::AddHarvest(CtrlHarvest* harvest) {
  // One harvest is kept for each type, and a later one with the same type takes the place of the
  // earlier.
  ctrlHarvest[harvest->myType] = harvest;
}

void SysHouse::RemoveHarvest(CtrlHarvest* harvest) {
  auto it = ctrlHarvest.find(harvest->myType);
  // Only its own entry is removed, not that of a harvest that has since replaced it. The map holds
  // plain pointers, so an entry must not outlive its object.
  if (it != ctrlHarvest.end() && it->second == harvest) ctrlHarvest.erase(it);
}

void SysHouse::SendHarvest(TickerType type) {
  int itemType = ManRules::HarvestItemType(type);
  if (itemType == 0 || !FlowHooks::FlowExists()) return;
  FlowHooks::Send(Packet::GetHouseItem(itemType, [this](const std::string& b) { ReceiveGetHouseItem(b); }));
}

void SysHouse::ReceiveGetHouseItem(const std::string& body) {
  lantern::Log::Info("Receive GetHouseItem");
  auto m = PacketDefine::Decode<PacketDefine::GetHouseItem>(body);
  if (!m.ok()) {
    // A refusal carries no trustworthy times (missing ones would read as
    // ripe): the times are asked for again instead.
    Tip("_Fail to get house item error code: " + m.error_code + "error msg: " + m.error_msg);
    SendGetHarvestTime();
    return;
  }
  // The stored count is replaced by the server's total, and the number gained is used only for the
  // popup.
  Player().UpdateItemNums(m.item_id, m.item_total_num);
  if (auto* p = UIPopupMgr::instance) p->PopItem({m.item_id}, {m.item_num});
  RefeshHarvest(&m);
}

void SysHouse::SendGetHarvestTime() {
  if (!FlowHooks::FlowExists()) return;
  FlowHooks::Send(Packet::GetHouseItemTime([this](const std::string& b) { ReceiveGetHouseItemTime(b); }));
}

void SysHouse::ReceiveGetHouseItemTime(const std::string& body) {
  lantern::Log::Info("Receive GetHouseItemTime");
  auto m = PacketDefine::Decode<PacketDefine::GetHouseItem>(body);
  if (!m.ok()) {
    Tip("_Fail to get house item time error code: " + m.error_code + "error msg: " + m.error_msg);
    // A tap has closed its harvest until the next refresh. Refreshing from the times already
    // stored opens a ripe one again, so a failed question does not leave it dead.
    for (auto& [type, h] : ctrlHarvest) h->Refresh();
    return;
  }
  RefeshHarvest(&m);
}

void SysHouse::RefeshHarvest(const PacketDefine::GetHouseItem* data) {
  // The new times are stored before the harvests are refreshed, because Refresh reads them from
  // PlayerData. With null data the harvests are only compared with the clock again.
  if (data && FlowHooks::InitHarvestTime) {
    FlowHooks::InitHarvestTime(TickerType::GreenPot, data->greenpot_time_left);
    FlowHooks::InitHarvestTime(TickerType::PerplePot, data->purplepot_time_left);
    FlowHooks::InitHarvestTime(TickerType::Tree, data->treeladder_time_left);
  }
  for (auto& [type, h] : ctrlHarvest) h->Refresh();
}

bool SysHouse::SendToServer(PacketA packet) {
  // False means that nothing was sent, so the packet's callback will not come and the caller must
  // not wait for it.
  if (!FlowHooks::FlowExists()) return false;
  FlowHooks::Send(std::move(packet));
  return true;
}

// ---- house level

void SysHouse::SendHouseLvUp() {
  if (!FlowHooks::FlowExists()) return;
  Hold(true);
  FlowHooks::Send(Packet::HouseLvUp([this](const std::string& b) { ReceiveHouseLvUp(b); }));
}

void SysHouse::ReceiveHouseLvUp(const std::string& body) {
  lantern::Log::Info("Receive HouseLvUp");
  // Released before the reply is examined, so a refused level-up does not leave the loading screen
  // up.
  Hold(false);
  auto m = PacketDefine::Decode<PacketDefine::HouseLvUp>(body);
  if (!m.ok()) {
    Tip("_Fail to lv up house error code: " + m.error_code + "error msg: " + m.error_msg);
    return;
  }
  // The level must be stored before the unlock event goes out: its listeners read it from
  // PlayerData, as the cats do when they check at level 17 whether a second one is due.
  Player().HouseLv = m.house_lv;
  CheckHouseObjUnlock();
  if (m.house_lv == 4)
    Player().UpdateItemNums(Define::AssignItem::Energy, Player().GetItemNums(Define::AssignItem::Energy),
                            120);
  if (m.house_lv == 9 || m.house_lv == 10 || m.house_lv == 16) SendGetHarvestTime();
  Player().UpdateItemNums(Define::AssignItem::Coin, m.game_coin);
  Player().UpdateItemNums(Define::AssignItem::MagicChip, m.item_2013020);
  UIManager::RefreshManUI();
}

void SysHouse::CheckHouseObjUnlock() {
  EventHouseLockObj.Invoke();
  // A harvest that was locked has ignored its refreshes so far. If the new level opens it, this is
  // where it first shows whether it is ripe.
  for (auto& [type, h] : ctrlHarvest) h->Refresh();
}

// ---- CtrlHarvest

void CtrlHarvest::Start() {
  if (SysHouse::instance) SysHouse::instance->AddHarvest(this);
  Refresh();
}

void CtrlHarvest::OnDestroy() {
  if (SysHouse::instance) SysHouse::instance->RemoveHarvest(this);
}

bool CtrlHarvest::IsUnlocked() const {
  const auto* lock = gameObject()->GetComponent<CtrlHouseObj>();
  // An unlock level of 0 is open from the start. Without a CtrlHouseObj on the same object the
  // harvest stays locked at any level.
  return lock && (lock->UnLockLv == 0 || SystemData::PlayerData.HouseLv >= lock->UnLockLv);
}

void CtrlHarvest::Refresh() {
  if (!IsUnlocked()) return;
  const auto& times = SystemData::PlayerData.HarvestTimes;
  auto it = times.find(myType);
  // A type with no stored time is not ripe. A time equal to now already is: stored as now plus 10
  // seconds, it is ripe once the clock has moved exactly 10.
  bool ripe = it != times.end() && it->second <= lantern::Clock::Get().Now();
  for (auto& v : myVfx) SetShown(v, ripe);
  canClick = ripe;
}

void CtrlHarvest::OnPointerClick() {
  if (!SysHouse::instance || !IsUnlocked() || !canClick) return;
  // One request a ripe harvest: the reply makes it clickable again.
  canClick = false;
  SysHouse::instance->SendHarvest(myType);
}
