/*
 * Shows the player's state as texts and sliders. Enabling subscribes to the UI manager's update
 * events and then refreshes everything, which catches up on changes made while hidden; disabling
 * removes the subscriptions by their stored handles. Each event refreshes its own part of the
 * strip from the player data, while the energy countdown is also recomputed every frame. Static
 * helpers turn raw numbers into slider values and seconds and need no strip.
 */
#include "game/shell/panel_info.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/scene/registry.h"
#include "engine/time/clock.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(PanelInfo) {
  t.Field("Name", &PanelInfo::Name);
  t.Field("Level", &PanelInfo::Level);
  t.Field("Exp", &PanelInfo::Exp);
  t.Field("Enegry", &PanelInfo::Enegry);
  t.Field("EnegryTime", &PanelInfo::EnegryTime);
  t.Field("Coin", &PanelInfo::Coin);
  t.Field("Cash", &PanelInfo::Cash);
  t.Field("Stone", &PanelInfo::Stone);
  t.Field("Camp", &PanelInfo::Camp);
  t.Method("OnClickCamp", &PanelInfo::OnClickCamp);
  t.Method("OnClickPopBuyEnegry", &PanelInfo::OnClickPopBuyEnegry);
  t.Method("OnClickBag", &PanelInfo::OnClickBag);
}

namespace {

using AssignItem = Define::AssignItem;

}  // namespace

// An unset reference is skipped. The size is recorded only on the first call for a text, so a size
// already shrunk by fitting is never taken as the base.
void PanelInfo::SetFitted(const lantern::Ref<lantern::Text>& t, const std::string& s) {
  lantern::Text* x = t.get();
  if (!x) return;
  // Each text starts from its template's size, so a long name or a big count
  // shrinks to fit its place on the strip and a short one grows back.
  auto it = baseSizes_.emplace(x, x->fontSize).first;
  x->text = s;
  FitTextToWidth(*x, it->second);
}

void PanelInfo::SetCount(const lantern::Ref<lantern::Text>& t, int item) {
  SetFitted(t, std::to_string(SystemData::PlayerData.GetItemNums(item)));
}

void PanelInfo::OnEnable() {
  coin_ = UIManager::EventUpdateCoin.Add(this, [this] { RefreshCoin(); });
  cash_ = UIManager::EventUpdateCash.Add(this, [this] { RefreshCash(); });
  energy_ = UIManager::EventUpdateEnergy.Add(this, [this] { RefreshEnegry(); });
  stone_ = UIManager::EventUpdateStone.Add(this, [this] { RefreshStone(); });
  lv_ = UIManager::EventUpdateLv.Add(this, [this] { RefreshLevel(); });
  camp_ = UIManager::EventUpdateCamp.Add(this, [this] { RefreshCamp(); });
  Refresh();
}

void PanelInfo::OnDisable() {
  UIManager::EventUpdateCoin.Remove(coin_);
  UIManager::EventUpdateCash.Remove(cash_);
  UIManager::EventUpdateLv.Remove(lv_);
  UIManager::EventUpdateEnergy.Remove(energy_);
  UIManager::EventUpdateStone.Remove(stone_);
  UIManager::EventUpdateCamp.Remove(camp_);
}

void PanelInfo::Refresh() {
  // No event subscribed to here covers the name, so it changes only with a full refresh.
  SetFitted(Name, SystemData::PlayerData.PlayerName);
  RefreshLevel();
  RefreshCoin();
  RefreshCash();
  RefreshEnegry();
  RefreshStone();
  RefreshCamp();
}

void PanelInfo::RefreshLevel() {
  const auto& player = SystemData::PlayerData;
  SetFitted(Level, std::to_string(player.Level));
  if (auto* s = Exp.get()) s->SetValueWithoutNotify(ExpShare(player.Level, player.Exp));
}

void PanelInfo::RefreshCoin() {
  SetCount(Coin, AssignItem::Coin);
}
void PanelInfo::RefreshCash() {
  SetCount(Cash, AssignItem::Cash);
}
void PanelInfo::RefreshStone() {
  SetCount(Stone, AssignItem::Stone);
}

void PanelInfo::RefreshEnegry() {
  if (const ::Items* e = SystemData::PlayerData.GetItem(AssignItem::Energy))
    SetFitted(Enegry, Localization::Format("{0}/{1}", {e->Nums, e->MaxNums}));
  // No countdown can equal this value, so the time is written again even if its second is
  // unchanged. Without an energy entry the count stays as it is and the time becomes empty.
  shownSecond_ = kNotShown;
  RefreshEnegryTime();
}

void PanelInfo::RefreshCamp() {
  if (auto* s = Camp.get()) s->SetValueWithoutNotify(CampValue(SystemData::PlayerData.CampIndex));
}

void PanelInfo::Update() {
  RefreshEnegryTime();
}

void PanelInfo::RefreshEnegryTime() {
  auto* t = EnegryTime.get();
  if (!t) return;
  // Written only when the shown second changes, so a steady frame writes
  // (and allocates) nothing.
  int64_t left = EnergySecondsLeft();
  if (left == shownSecond_) return;
  shownSecond_ = left;
  t->text = left < 0 ? "" : Localization::Format("{0}:{1:00}", {left / 60, left % 60});
}

// With a period of 60 s and EnegryTime 18 s in the past, span is -18 and 42 s are left. The clamp
// gives the full period for an EnegryTime in the future and 0 for one long past; rounding up shows
// a last partial second as 1.
int64_t PanelInfo::EnergySecondsLeft() {
  const auto& player = SystemData::PlayerData;
  if (!player.GetItem(AssignItem::Energy) || player.IsItemFull(AssignItem::Energy)) return -1;
  const double period = Define::Project::EnegryUpdate;
  double span = std::chrono::duration<double>(player.EnegryTime - lantern::Clock::Get().Now()).count();
  // The energy loop adds the point once a second: until then it reads 0:00.
  return int64_t(std::ceil(std::clamp(span + period, 0.0, period)));
}

// Index 0 gives 5000 / 100 = 50, so 0.5 + 0.11 = 0.61. The sum is made in 64 bits so that an index
// near the int limit cannot overflow.
float PanelInfo::CampValue(int campIndex) {
  // Integer steps of one percent, as the balance is told in whole shares.
  return float((int64_t(campIndex) + 5000) / 100) / 100.f + 0.11f;
}

// A level runs from the previous row's TotalExp, or 0 without such a row, to its own. With totals
// 100 and 300, level 2 at 200 exp gives 100 / 200 = 0.5. Rows that do not rise return before the
// division.
float PanelInfo::ExpShare(int level, int exp) {
  const auto* cur = Game::sheetPlayerLevel.Get(level);
  if (!cur) return 1.f;
  const auto* prev = Game::sheetPlayerLevel.Get(level - 1);
  double from = prev ? prev->TotalExp : 0, to = cur->TotalExp;
  if (!(to > from)) return 1.f;
  return float(std::clamp((exp - from) / (to - from), 0.0, 1.0));
}

void PanelInfo::OnClickCamp() {
  if (auto* ui = UIManager::instance) ui->CreateUIObjAtMe("Panel_Camp");
}

void PanelInfo::OnClickPopBuyEnegry() {
  if (auto* p = UIPopupMgr::instance) p->PopBuyEnegry();
}

void PanelInfo::OnClickBag() {
  if (auto* ui = UIManager::instance) ui->CreateUIObjAtMe("Panel_Bag");
}
