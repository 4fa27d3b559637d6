/*
 * Fills the action book from SystemData and from the list SysAction holds, and passes a tap on a
 * row back to SysAction. Show registers a listener for the man's updates, which Close removes; in
 * between, RefreshMan decides for each stat whether to write it at once, start a count or redirect
 * a running one. shown_, goal_ and counting_ carry that decision between RefreshMan, ShowStat and
 * the IE_CountStat sequence. Refresh handles the rows separately, so an update of the man does not
 * rebuild them.
 */
#include "game/house/panel_action.h"

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/effects.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/man_rules.h"
#include "game/house/sys_action.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_manager.h"

LANTERN_TYPE(G_Action) {
  t.Field("imgIcon", &G_Action::imgIcon);
  t.Field("txtTitle", &G_Action::txtTitle);
  t.Field("txtDesc", &G_Action::txtDesc);
  t.Field("txtTime", &G_Action::txtTime);
  t.Field("txtCoin", &G_Action::txtCoin);
  t.Field("txtTimes", &G_Action::txtTimes);
  t.Field("btnAction", &G_Action::btnAction);
  t.Method("OnClickAction", &G_Action::OnClickAction);
}

// rows is not registered, because Refresh fills it at run time.
LANTERN_TYPE(PanelAction) {
  t.Field("imgMan", &PanelAction::imgMan);
  t.Field("txtStatus", &PanelAction::txtStatus);
  t.Field("listContent", &PanelAction::listContent);
  t.Field("rowHeight", &PanelAction::rowHeight);
  t.Method("OnClickClose", &PanelAction::OnClickClose);
}

namespace {

std::string Red(const std::string& s) {
  return "<color=red>" + s + "</color>";
}

}  // namespace

// The action id also serves as a localization key: the title is at train_id and the description at
// train_id + 1. Prices and durations are those of the moment of the call.
void G_Action::SetData(const PacketDefine::Action& action) {
  train_id = action.train_id;
  gameObject()->SetName("G_Action_" + std::to_string(train_id));
  const auto* row = Game::sheetAction.Get(train_id);
  if (!row) return;
  const auto& man = SystemData::ManData;
  const auto& player = SystemData::PlayerData;
  if (auto* i = imgIcon.get()) i->sprite = "task_" + row->ShowType;
  SetText(txtTitle, Localization::GetString(train_id));
  SetText(txtDesc, Localization::GetString(train_id + 1));
  auto d = ManRules::ActionDuration(row->CostSec, player.HouseLv, man.Hungry, man.Tired, man.State);
  // The cast drops fractions: 45 seconds halved to 22.5 show as 22.
  std::string sec = std::to_string(static_cast<long>(d.seconds));
  SetText(txtTime, (d.slowed ? Red(sec) : sec) + Localization::GetString(9000360));
  bool enough = player.IsItemEnough(Define::AssignItem::Coin, row->PayCoin);
  std::string price = std::to_string(row->PayCoin);
  SetText(txtCoin, enough ? price : Red(price));
  std::string times = Localization::GetString(9000305);
  // The count is added only while uses are left, as in 2/3 for two of three; otherwise the heading
  // stands alone.
  if (action.left_times > 0) {
    times = Localization::Format("{0} {1}/{2}", {times, action.left_times, row->Exectimes});
  }
  SetText(txtTimes, times);
  if (auto* b = btnAction.get()) {
    b->interactable = enough;
    if (auto* o = b->gameObject()->GetComponent<lantern::Outline>()) o->SetEnabled(enough);
  }
}

void G_Action::OnClickAction() {
  if (SysAction::instance) SysAction::instance->StartAction(train_id);
}

void PanelAction::Show() {
  gameObject()->SetActive(true);
  // Removing the earlier registration first keeps a single listener even if Show runs twice
  // without a Close.
  UIManager::EventUpdateMan.Remove(listening_);
  listening_ = UIManager::EventUpdateMan.Add(this, [this] { RefreshMan(); });
  if (auto* i = imgMan.get()) {
    i->sprite = "role3/" + SystemData::PlayerData.GetManSpriteName();
    // An earlier fade must end before the alpha is reset, or it could go on writing its own values
    // beside the new one.
    lantern::tween::Kill(i->gameObject());
    i->color.a = 0;
    lantern::tween::Fade(i, 1, FadeSec);
  }
  // The book opens on the stats as they are; only later changes count.
  const auto& st = SystemData::ManData.Status;
  for (size_t i = 0; i < kStats && i < st.size(); ++i) ShowStat(i, st[i]);
  // The rows appear first from the list already held, then a new list is requested.
  Refresh();
  if (SysAction::instance) SysAction::instance->GetActionList();
}

void PanelAction::Close() {
  UIManager::EventUpdateMan.Remove(listening_);
  // Hidden at once, so a tap right after the close reaches the house; the
  // portrait starts from clear at the next opening.
  if (auto* i = imgMan.get()) {
    lantern::tween::Kill(i->gameObject());
    i->color.a = 0;
  }
  gameObject()->SetActive(false);
}

// ShowStat also clears counting_. If a flag stayed set after its sequence stopped, RefreshMan
// would only move a goal that nothing counts toward any more.
void PanelAction::OnDisable() {
  // Hiding stops the counting sequences: what they counted toward is shown.
  for (size_t i = 0; i < kStats; ++i)
    if (counting_[i]) ShowStat(i, goal_[i]);
}

// A count starts only from a shown value of 0 or less and only while the book is active, since a
// sequence is needed to finish it. From 5 to 8 the figure jumps; from 0 to 3 it counts.
void PanelAction::RefreshMan() {
  const auto& st = SystemData::ManData.Status;
  for (size_t i = 0; i < kStats && i < st.size(); ++i) {
    int value = st[i];
    if (counting_[i]) {
      goal_[i] = value;  // the running count turns toward it
    } else if (shown_[i] <= 0 && value != shown_[i] && gameObject()->activeInHierarchy()) {
      goal_[i] = value;
      // Set before the sequence starts, so a further update during its opening delay changes the
      // goal and does not start a second count.
      counting_[i] = true;
      StartSequence(IE_CountStat(i), "PanelAction count");
    } else {
      ShowStat(i, value);
    }
  }
}

// Settles a stat: figure and goal become equal and no count is marked as running. The numbers are
// kept even when txtStatus has no label for the index.
void PanelAction::ShowStat(size_t i, int value) {
  shown_[i] = goal_[i] = value;
  counting_[i] = false;
  if (i < txtStatus.size()) SetText(txtStatus[i], std::to_string(value));
}

// goal_ is read afresh at each step, so a new goal can turn the count around: at 2 with the goal
// changed to 1, the next step goes down. From 0 to 3 the steps fall about 1, 1.25 and 1.5 seconds
// after the start. If the goal is back at the shown value after the delay, nothing is written.
lantern::Task PanelAction::IE_CountStat(size_t i) {
  co_await lantern::WaitRealSeconds(CountDelaySec);
  while (shown_[i] != goal_[i]) {
    shown_[i] += goal_[i] > shown_[i] ? 1 : -1;
    if (i < txtStatus.size()) SetText(txtStatus[i], std::to_string(shown_[i]));
    // Leaving before the wait clears counting_ as soon as the goal is reached, not a quarter
    // second later.
    if (shown_[i] == goal_[i]) break;
    co_await lantern::WaitRealSeconds(CountStepSec);
  }
  counting_[i] = false;
}

void PanelAction::Refresh() {
  if (!SysAction::instance) return;
  auto* content = listContent.get();
  if (!content) return;
  const auto& list = SysAction::instance->listActions;
  // Rows are added but not removed here; those beyond the list are hidden below and used again
  // when it grows.
  while (rows.size() < list.size()) {
    auto doc = UIPrefeb::LoadResourcesPrefeb("G_Action");
    if (!doc) return;
    lantern::Object* o = lantern::Instantiate(*doc, content);
    auto* row = o ? o->GetComponent<G_Action>() : nullptr;
    if (!row) {
      lantern::Log::Error("The template G_Action has no G_Action");
      // The copy already hangs under content, so it is destroyed to keep a useless object out of
      // the list.
      if (o) lantern::Destroy(o);
      return;
    }
    rows.push_back(row);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    lantern::Object* o = rows[i]->gameObject();
    bool used = i < list.size();
    o->SetActive(used);
    if (!used) continue;
    o->rect.anchorMin = o->rect.anchorMax = {0.5f, 1};
    o->rect.pivot = {0.5f, 1};
    // Anchor and pivot are at the top centre, so rows go down from there: at a row height of 200
    // the third sits at -400.
    o->transform.localPosition = {0, -float(i) * rowHeight, 0};
    rows[i]->SetData(list[i]);
  }
  // Sized by the list and not by rows, so hidden rows leave no empty space at the end.
  content->rect.sizeDelta.y = float(list.size()) * rowHeight;
}
