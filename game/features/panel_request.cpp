/*
 * Shows the quest the bird offers or the player has accepted, and passes the player's answers on
 * to SysQuest. SetEnable fills the popup from the quest sheet, sets the buttons for the state and
 * starts a once-a-second sequence that rewrites the countdown and closes the popup once TimeLeft
 * has passed. SetEnable reads TimeLeft first thing, so SetTimeLeft belongs before it. Hide drops
 * ticking_, which ends the sequence.
 */
#include "game/features/panel_request.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/features/feature_hooks.h"
#include "game/features/quest_rules.h"
#include "game/features/sys_quest.h"
#include "game/ui/g_item.h"
#include "game/ui/ui_manager.h"

using lantern::Clock;
using lantern::Color;

LANTERN_TYPE(PanelRequest) {
  t.Base<UIPopup>();
  t.Field("Title", &PanelRequest::Title);
  t.Field("Desc", &PanelRequest::Desc);
  t.Field("Require", &PanelRequest::Require);
  t.Field("Rewards", &PanelRequest::Rewards);
  t.Field("Accept", &PanelRequest::Accept);
  t.Field("Pay", &PanelRequest::Pay);
  t.Field("Refuse", &PanelRequest::Refuse);
  t.Field("BtnPay", &PanelRequest::BtnPay);
  t.Field("ImgPay", &PanelRequest::ImgPay);
  t.Field("TextPay", &PanelRequest::TextPay);
  t.Field("TextTimeLeft", &PanelRequest::TextTimeLeft);
  t.Field("CampIcon", &PanelRequest::CampIcon);
  t.Field("colorCampIcon", &PanelRequest::colorCampIcon);
  t.Method("OnClickAccept", &PanelRequest::OnClickAccept);
  t.Method("OnClickRefuse", &PanelRequest::OnClickRefuse);
  t.Method("OnClickPay", &PanelRequest::OnClickPay);
  t.Method("OnClickCamp", &PanelRequest::OnClickCamp);
}

namespace {

constexpr Color kGray{0.55f, 0.55f, 0.55f, 1};

void SetActive(const lantern::Ref<lantern::Object>& o, bool on) {
  if (auto* x = o.get()) x->SetActive(on);
}

}  // namespace

// An object that is still active while its closing runs does not count as shown.
bool PanelRequest::Shown() const {
  return gameObject()->activeInHierarchy() && !closing();
}

void PanelRequest::SetEnable(int id, int statu) {
  // Comes before the early return, so that a popup already open has its countdown brought up to
  // date, or is closed when its time is up, also for a state that shows no bird.
  OnTickerRefresh();
  // Only a popup that opens follows the clock: a tick left running for a
  // popup never shown would later "close" it.
  if (!QuestRules::BirdShown(statu)) return;
  if (!Game::sheetQuest.Get(id)) {
    lantern::Log::Warning("The bird's quest has no sheet row: " + std::to_string(id));
    return;
  }
  Refresh(id);
  RefreshBtnStatu(statu);
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  // Started once shown: an inactive object runs no sequences.
  if (!ticking_) {
    ticking_ = true;
    // The new run number makes an older BirdQuest, still asleep in its one-second wait, end when
    // it wakes instead of ticking beside this one.
    StartSequence(BirdQuest(++tickRun_), "BirdQuest");
  }
}

void PanelRequest::SetTimeLeft(int time) {
  // Kept as an end time and not as a count of seconds, so late ticks do not make the countdown
  // drift.
  TimeLeft = Clock::Get().Now() + std::chrono::seconds(time);
}

void PanelRequest::Close() {
  if (gameObject()->activeInHierarchy()) OnClickHide();
}

void PanelRequest::Hide() {
  ticking_ = false;
}

lantern::Task PanelRequest::BirdQuest(int run) {
  // Ends at the first tick after the popup started closing (a later opening
  // has a run of its own).
  while (ticking_ && run == tickRun_) {
    co_await lantern::WaitSeconds(1);
    // Asked again after the wait, since the popup may have closed or opened anew during that
    // second.
    if (ticking_ && run == tickRun_) OnTickerRefresh();
  }
}

void PanelRequest::OnTickerRefresh() {
  const double left = std::chrono::duration<double>(TimeLeft - Clock::Get().Now()).count();
  if (left <= 0) {
    Close();
    return;
  }
  const auto c = QuestRules::SplitLeft(left);
  if (auto* t = TextTimeLeft.get()) {
    t->text = Localization::Format(Localization::GetString(PreStatu == 1 ? 9000485 : 9000484),
                                   {c.hours, c.minutes, c.seconds});
  }
}

void PanelRequest::Refresh(int id) {
  const auto* row = Game::sheetQuest.Get(id);
  if (!row) return;
  const auto camp = QuestRules::GetCampIcon(row->Type);
  if (auto* i = CampIcon.get()) {
    i->sprite = camp.sprite;
    // An index beyond the colours set on the object leaves the icon's colour as it was.
    if (size_t(camp.colorIndex) < colorCampIcon.size()) i->color = colorCampIcon[size_t(camp.colorIndex)];
  }
  if (auto* r = Require.get()) r->SetItem(row->Item_01, row->ItemCount_01, 0);
  CheckCanPay(*row);
  SetReward(0, Define::AssignItem::Coin, row->RewardCount_01);
  SetReward(1, Define::AssignItem::Stone, row->RewardCount_02);
  SetReward(2, row->Reward_03, row->RewardCount_03);
  if (FeatureHooks::FlowExists()) {
    // The row's key is also the title's text key, and the next key is the description's: row 100
    // would use texts 100 and 101.
    if (auto* t = Title.get()) t->text = Localization::GetString(row->pkey);
    if (auto* d = Desc.get()) d->text = Localization::GetString(row->pkey + 1);
  }
}

void PanelRequest::SetReward(int i, int id, int count) {
  if (i < 0 || size_t(i) >= Rewards.size()) return;
  G_Item* slot = Rewards[size_t(i)].get();
  if (!slot) return;
  // Hidden first, so a reward with id 0 does not leave an earlier quest's item in the slot.
  slot->gameObject()->SetActive(false);
  if (id == 0) return;
  slot->gameObject()->SetActive(true);
  slot->SetItem(id, 0, count);
}

// PreStatu starts at -1, so the first state shown sets the buttons and a repeated one changes
// nothing. OnTickerRefresh reads PreStatu too, to choose the countdown's text.
void PanelRequest::RefreshBtnStatu(int statu) {
  if (statu == PreStatu) return;
  SetActive(Accept, statu == 0);
  SetActive(Refuse, statu == 0);
  SetActive(Pay, statu == 1);
  PreStatu = statu;
}

// Judges by the counts held at the moment of the call. Refresh calls it, so a later change in the
// bag needs another call to show on the button.
void PanelRequest::CheckCanPay(const SheetDefine::QuestData& data) {
  const bool can = QuestRules::CanPay(data, SystemData::PlayerData);
  if (auto* b = BtnPay.get()) b->interactable = can;
  if (auto* i = ImgPay.get()) i->color = can ? Color::White() : kGray;
  if (auto* t = TextPay.get()) t->color = can ? PayTextColor : kGray;
}

void PanelRequest::OnClickAccept() {
  if (auto* q = SysQuest::instance) q->AcceptWork();
}
void PanelRequest::OnClickRefuse() {
  if (auto* q = SysQuest::instance) q->RefuseWork();
}
void PanelRequest::OnClickPay() {
  if (auto* q = SysQuest::instance) q->FinishWork();
}
void PanelRequest::OnClickCamp() {
  if (auto* ui = UIManager::instance) ui->CreateUIObjAtMe("Panel_Camp");
}
