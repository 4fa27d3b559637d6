#include "game/house/sys_cat_work.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/house_hooks.h"
#include "game/house/house_send.h"
#include "game/house/panel_interactive.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_house.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_popup_mgr.h"

using A = Define::ActionType;
using lantern::Log;

LANTERN_TYPE(SysCatWork) {
  t.Field("Bag", &SysCatWork::Bag);
  t.Field("SpritesBag", &SysCatWork::SpritesBag);
  t.Field("CatPos", &SysCatWork::CatPos);
  t.Method("OnClickCatItem", &SysCatWork::OnClickCatItem);
  t.Method("OnClickFeedCat", &SysCatWork::OnClickFeedCat);
}

LANTERN_TYPE(BtnFeed) {
  t.Field("TextInBagNum", &BtnFeed::TextInBagNum);
}

namespace {

void Tip(const std::string& s) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(s);
}
std::string Text(int key) {
  return Localization::GetString(key);
}
PlayerData& Player() {
  return SystemData::PlayerData;
}

}  // namespace

void SysCatWork::Awake() {
  instance = this;
  HouseHooks::FinishCatSendAction = [this](SpineCtrl* cat) { FinishCatSendAction(cat); };
  PanelInteractive::FeedCat = [this] { OnClickFeedCat(); };
}

void SysCatWork::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  HouseHooks::FinishCatSendAction = nullptr;
  PanelInteractive::FeedCat = nullptr;
}

void SysCatWork::Start() {
  // A house level-up may bring the second cat.
  if (auto* house = SysHouse::instance) house->EventHouseLockObj.Add(this, [this] { CheckCat(); });
  UpdateBagNum();
  CheckCat();
  UpdateCatData();
  // The cats' own choices, every few seconds (a cat's actions stop its own
  // sequences, so the loop runs here).
  StartSequence(IE_ThinkLoop(), "CatThink");
}

// ---- the cats

void SysCatWork::CheckCat() {
  auto* house = SysHouse::instance;
  if (!house) return;
  std::erase_if(ctrlCats, [](const lantern::Ref<CtrlCat>& c) { return !c.get(); });
  auto create = [&](const std::string& name, size_t index) {
    auto doc = UIPrefeb::LoadResourcesPrefeb(name);
    if (!doc) {
      Log::Error("The cat's template is missing: " + name);
      return;
    }
    lantern::Object* o = lantern::Instantiate(*doc, house->gameObject());
    auto* cat = o ? o->GetComponentInChildren<CtrlCat>(true) : nullptr;
    if (!cat) {
      Log::Error("The cat's template has no cat: " + name);
      if (o) lantern::Destroy(o);
      return;
    }
    lantern::Vec2 at = index < CatPos.size() ? CatPos[index] : lantern::Vec2{};
    o->transform.localPosition = {at.x, at.y, 0};
    ctrlCats.emplace_back(cat);
    // A cat that comes later (a house level-up) shows the hunger already known.
    if (lastHungry_) cat->RefeshHungry(*lastHungry_);
  };
  if (ctrlCats.empty()) create("SpineCat", 0);
  if (Player().HouseLv >= SecondCatHouseLevel && ctrlCats.size() < 2) create("SpineCat2", 1);
}

// ---- checking the bag

void SysCatWork::UpdateCatData() {
  SendFrom(this, Packet::CheckCatWork([this](const std::string& b) { ReceiveCheckCatWork(b); }));
}

void SysCatWork::ReceiveCheckCatWork(const std::string& body) {
  Log::Info("Receive CheckCatWork");
  auto m = PacketDefine::Decode<PacketDefine::CheckCatItems>(body);
  if (!m.ok()) {
    Log::Info("_Fail To Check Cat Statu\nCode:" + m.error_code);
    // Without a new check the bag would never change again until the next
    // collection or feeding: the check is tried again.
    Log::Info("The cats' bag is checked again in " + std::to_string(int(CheckRetrySeconds)) + " s");
    CheckAfter(CheckRetrySeconds);
    return;
  }
  const auto& c = m.cat_items;
  if (ItemCount < 0 || ItemCount >= c.item_nums) {
    UpdateState(c.item_nums, c.cat_next_time);
  } else {
    // Something was delivered: a cat walks it home first. The newest reply
    // replaces an older one still held.
    holdCatItem = c;
    if (!DoCatActionWork()) ApplyHold();
  }
  RefeshCatHungry(c.hungry_pt);
}

bool SysCatWork::DoCatActionWork() {
  if (ctrlCats.empty()) return false;
  if (iNextWork < 0 || size_t(iNextWork) >= ctrlCats.size()) iNextWork = 0;
  CtrlCat* cat = ctrlCats[size_t(iNextWork)].get();
  iNextWork = (iNextWork + 1) % int(ctrlCats.size());
  if (!cat || !cat->FindAction(A::Work)) return false;
  // A cat already on its walk brings the newest held reply; one busy with
  // anything else ignores the request.
  if (cat->nowAction == A::Work) return true;
  cat->DoAction(A::Work);
  if (cat->nowAction != A::Work) return false;
  Log::Info("A cat walks out with its bag: " + cat->gameObject()->name());
  return true;
}

void SysCatWork::FinishCatSendAction(SpineCtrl* cat) {
  // The cat puts its bag down on the pile.
  if (cat) cat->SetSlotAlpha("bag", 0);
  if (holdCatItem)
    Log::Info("A cat is home with its bag" + (cat ? ": " + cat->gameObject()->name() : std::string()));
  ApplyHold();
}

void SysCatWork::ApplyHold() {
  if (!holdCatItem) return;
  auto held = *holdCatItem;
  holdCatItem.reset();
  UpdateState(held.item_nums, held.cat_next_time);
  RefeshCatHungry(held.hungry_pt);
}

void SysCatWork::UpdateState(int num, double time) {
  ItemCount = num;
  UpdateBagNum();
  if (time > 0) CheckAfter(time);
}

void SysCatWork::CheckAfter(double seconds) {
  StopSequence(checkTimer_);
  checkTimer_ = StartSequence(IE_CheckAfter(seconds), "CatWork");
}

lantern::Task SysCatWork::IE_CheckAfter(double seconds) {
  // A due time compared with the clock: a pause (or a step of the virtual
  // clock) does not stretch the wait.
  auto due = lantern::Clock::Get().Now() + std::chrono::duration_cast<lantern::WallTime::duration>(
                                               std::chrono::duration<double>(std::clamp(seconds, 0.0, 1e7)));
  co_await lantern::WaitUntil([due] { return lantern::Clock::Get().Now() >= due; });
  UpdateCatData();
}

lantern::Task SysCatWork::IE_ThinkLoop() {
  for (;;) {
    co_await lantern::WaitRealSeconds(Define::Project::ThinkNextTime);
    for (auto& c : ctrlCats)
      if (auto* cat = c.get()) cat->ThinkNextStep();
  }
}

void SysCatWork::UpdateBagNum() {
  auto* bag = Bag.get();
  if (!bag) return;
  bool shown = ItemCount > 0;
  bag->gameObject()->SetActive(shown);
  // Without pictures the bag keeps the one it has.
  if (shown && !SpritesBag.empty())
    bag->sprite = SpritesBag[size_t(std::min<int>(ItemCount, int(SpritesBag.size())) - 1)];
}

void SysCatWork::RefeshCatHungry(int hungry) {
  lastHungry_ = hungry;
  for (auto& c : ctrlCats)
    if (auto* cat = c.get()) cat->RefeshHungry(hungry);
}

// ---- collecting

void SysCatWork::OnClickCatItem() {
  if (ItemCount <= 0) return;
  if (pendingGet_) {
    Log::Info("The cats' bag is already being collected: tap ignored");
    return;
  }
  pendingGet_ = true;
  SendFrom(this, Packet::GetCatItems([this](const std::string& b) { ReceiveGetCatItem(b); }));
}

void SysCatWork::ReceiveGetCatItem(const std::string& body) {
  Log::Info("Receive GetCatItem");
  pendingGet_ = false;
  auto m = PacketDefine::Decode<PacketDefine::GetCatItems>(body);
  if (!m.ok()) {
    Tip("_Fail To Get Cat Item\nCode:" + m.error_code);
    return;
  }
  UpdateItemNum(m);
  const auto& c = m.cat_items;
  if (c.can_level_up && c.ask_level_up_time <= 0) {
    int lv = Player().CatLv;
    const auto* row = Game::sheetCatLv.Get(lv);
    // At the sheet's last level there is nothing to raise the cats to.
    if (!row || !Game::sheetCatLv.Get(lv + 1)) {
      Log::Warning("No cat level-up offered: the cat level sheet ends at level " + std::to_string(lv));
    } else if (auto* popups = UIPopupMgr::instance) {
      CheckBoxInfo info;
      info.src = Localization::Format(Text(9000511), {row->Coin});
      info.itemid = Define::AssignItem::Coin;
      info.paycount = row->Coin;
      info.nostrid = 9000513;
      info.callback = [this](bool isok) { OnClickCatLvUp(isok); };
      popups->PopCheck(std::move(info));
    }
  }
  holdCatItem.reset();
  UpdateCatData();
}

void SysCatWork::UpdateItemNum(const PacketDefine::GetCatItems& data) {
  // The popup shows each total minus the count held before it is applied.
  std::vector<ItemTotal> totals;
  for (const auto& t : data.action_result) totals.push_back({t.item_id, t.total_nums});
  if (auto* popups = UIPopupMgr::instance) popups->PopTotalItem(totals);
  Player().UpdateItemTotalList(data.action_result);
}

// ---- level-up

void SysCatWork::OnClickCatLvUp(bool isOK) {
  if (isOK)
    SendFrom(this, Packet::PayCatLvUp([this](const std::string& b) { ReceivePayCatLvUp(b); }));
  else
    SendFrom(this, Packet::RejectCatLvUp([this](const std::string& b) { ReceiveRejectCatLvUp(b); }));
}

void SysCatWork::ReceivePayCatLvUp(const std::string& body) {
  Log::Info("Receive PayCatLvUp");
  auto m = PacketDefine::Decode<PacketDefine::PayCatLevelUp>(body);
  if (!m.ok()) {
    Tip("_Fail To Level Up Cat\nCode:" + m.error_code);
    return;
  }
  Player().CatLv = m.level;
  Player().UpdateItemNums(Define::AssignItem::Coin, m.game_coin);
  Tip(Localization::Format(Text(9000512), {m.level}));
}

void SysCatWork::ReceiveRejectCatLvUp(const std::string& body) {
  Log::Info("Receive RejectCatLvUp");
  auto m = PacketDefine::Decode<PacketDefine::BaseMsg>(body);
  if (!m.ok()) Tip("_Fail To Reject Level Up Cat\nCode:" + m.error_code);
}

// ---- feeding

void SysCatWork::OnClickFeedCat() {
  // The tapped cat is let go whether or not it is fed.
  if (HouseHooks::CloseTapPanel) HouseHooks::CloseTapPanel();
  if (!Player().IsItemEnough(Define::AssignItem::CatFood, 1)) return;
  SendFrom(this, Packet::FeedCat([this](const std::string& b) { ReceiveFeedCat(b); }));
}

void SysCatWork::ReceiveFeedCat(const std::string& body) {
  Log::Info("Receive FeedCat");
  auto m = PacketDefine::Decode<PacketDefine::BaseMsg>(body);
  if (!m.ok()) {
    Tip("_Feed Cat Fail\nCode:" + m.error_code);
    return;
  }
  DoCatActionEat();
  UpdateCatData();
  Player().AddItem(Define::AssignItem::CatFood, -1);
}

void SysCatWork::DoCatActionEat() {
  for (auto& c : ctrlCats)
    if (auto* cat = c.get()) cat->DoAction(A::Eat);
}

// ---- BtnFeed

void BtnFeed::OnEnable() {
  Refresh();
}

void BtnFeed::Refresh() {
  auto* label = TextInBagNum.get();
  if (!label) return;
  const ::Items* food = SystemData::PlayerData.GetItem(Define::AssignItem::CatFood);
  label->gameObject()->SetActive(food != nullptr);
  if (!food) return;
  label->text = "x" + std::to_string(food->Nums);
  // A light red, to read on the plum button.
  label->color = food->Nums <= 0 ? lantern::Color(1.f, 0.45f, 0.42f) : lantern::Color::White();
}
