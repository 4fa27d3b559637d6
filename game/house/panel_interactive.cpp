/*
 * Opens a ring of action buttons over the tapped figure and carries the chosen action to whatever
 * handles it. The house reaches the panel through HouseHooks, which lead to SetEnable and Close.
 * SetEnable stores the figure as target, hides all buttons and shows those that suit its type.
 * Click handlers use the target first and close afterwards, because Close clears it. Talking has a
 * lock of its own, which RefreshTalk checks both when the panel opens and when Talk is clicked.
 */
#include "game/house/panel_interactive.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/world/sprite_renderer.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/g_timer.h"
#include "game/house/house_hooks.h"
#include "game/house/man_rules.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_action.h"
#include "game/house/sys_house.h"
#include "game/ui/ui_manager.h"

using A = Define::ActionType;

LANTERN_TYPE(PanelInteractive) {
  t.Field("objButtonGroup", &PanelInteractive::objButtonGroup);
  t.Field("objTalk", &PanelInteractive::objTalk);
  t.Field("btnTalkChoose", &PanelInteractive::btnTalkChoose);
  t.Field("talkTimer", &PanelInteractive::talkTimer);
  t.Field("txtLv", &PanelInteractive::txtLv);
  t.Method("OnClickEat", &PanelInteractive::OnClickEat);
  t.Method("OnClickGift", &PanelInteractive::OnClickGift);
  t.Method("OnClickSleep", &PanelInteractive::OnClickSleep);
  t.Method("OnClickTalk", &PanelInteractive::OnClickTalk);
  t.Method("OnClickClear", &PanelInteractive::OnClickClear);
  t.Method("OnClickFeed", &PanelInteractive::OnClickFeed);
  t.Method("OnClickCloseTalk", &PanelInteractive::OnClickCloseTalk);
  t.Method("OnClickTalkChoose", &PanelInteractive::OnClickTalkChoose);
  t.Method("Close", &PanelInteractive::Close);
}

namespace {

const std::pair<A, const char*> kButtons[] = {{A::Clear, "Clear"}, {A::Eat, "Eat"},     {A::Feed, "Feed"},
                                              {A::Gift, "Gift"},   {A::Sleep, "Sleep"}, {A::Talk, "Talk"},
                                              {A::None, "None"}};

// Searches depth first, so a match deep under an early child wins over a later sibling. The root's
// own name is not tested, and a null root gives null.
lantern::Object* FindChild(lantern::Object* root, const std::string& name) {
  if (!root) return nullptr;
  for (const auto& c : root->children()) {
    if (c->name() == name) return c.get();
    if (auto* found = FindChild(c.get(), name)) return found;
  }
  return nullptr;
}

}  // namespace

void PanelInteractive::Awake() {
  instance = this;
  // Both hooks hold this panel's pointer, which is why OnDestroy has to clear them.
  HouseHooks::OpenTapPanel = [this](BaseInteractive* b, float w, float h) { SetEnable(b, w, h); };
  HouseHooks::CloseTapPanel = [this] { Close(); };
}

void PanelInteractive::Start() {
  // The buttons are collected and the panel registered before it hides itself to wait for the
  // first tap.
  FindButtons();
  if (UIManager::instance) UIManager::instance->Interactive = this;
  gameObject()->SetActive(false);
}

void PanelInteractive::OnDestroy() {
  // If another panel has taken over as instance, the hooks are its own and must be left alone.
  if (instance != this) return;
  instance = nullptr;
  HouseHooks::OpenTapPanel = nullptr;
  HouseHooks::CloseTapPanel = nullptr;
}

void PanelInteractive::FindButtons() {
  btnAct.clear();
  lantern::Object* group = objButtonGroup.get() ? objButtonGroup.get() : gameObject();
  for (auto [type, name] : kButtons) {
    // The object name is put together from the table, so Eat looks for "Btn_ActEat". A button that
    // is not found stays out of the map, and ShowButton then ignores its type.
    if (auto* b = FindChild(group, std::string("Btn_Act") + name)) btnAct[type] = b;
  }
}

void PanelInteractive::ShowButton(A type, bool on) {
  auto it = btnAct.find(type);
  if (it != btnAct.end()) it->second->SetActive(on);
}

void PanelInteractive::SetEnable(BaseInteractive* tapped, float width, float height) {
  if (btnAct.empty()) FindButtons();
  // Only a change of figure takes the focus away; tapping the same one again keeps it.
  if (auto* before = target.get(); before && before != tapped) before->LoseFocus();
  target = tapped;
  if (auto* group = objButtonGroup.get(); group && tapped) {
    lantern::SetCanvasPosition(group, lantern::Camera::WorldToCanvas(tapped->gameObject()->WorldPosition()));
    // A fixed margin is added around the figure: 100 by 200 gives a group of 180 by 210.
    group->rect.sizeDelta = {80 + width, 10 + height};
  }
  // Everything is hidden first, so no button, conversation list or level label is left over from
  // the figure tapped before.
  for (auto& [type, b] : btnAct) b->SetActive(false);
  if (auto* t = objTalk.get()) t->SetActive(false);
  if (auto* l = txtLv.get()) l->gameObject()->SetActive(false);
  gameObject()->SetActive(true);
  // Ends a countdown from an earlier opening. For the man, RefreshTalk below starts it again if
  // the lock still runs.
  if (auto* timer = talkTimer.get()) timer->StopTimer();
  if (dynamic_cast<CtrlMan*>(tapped)) {
    for (A type : {A::Eat, A::Sleep, A::Gift, A::None}) ShowButton(type, true);
    ShowButton(A::Talk, SystemData::PlayerData.HouseLv >= 3);
    RefreshTalk();
  } else if (dynamic_cast<CtrlCat*>(tapped)) {
    ShowButton(A::Feed, true);
    ShowButton(A::None, true);
    int lv = SystemData::PlayerData.CatLv;
    if (auto* l = txtLv.get()) {
      l->text = "Lv." + std::to_string(lv);
      l->gameObject()->SetActive(lv != 0);
    }
  } else if (tapped) {
    // Any figure that is neither man nor cat gets only Clear. A null figure opens the panel with
    // no buttons.
    ShowButton(A::Clear, true);
  }
}

// Hides the panel but keeps the target and its focus, unlike Close.
void PanelInteractive::HidePanel() {
  gameObject()->SetActive(false);
}

void PanelInteractive::Close() {
  HidePanel();
  if (auto* t = target.get()) t->LoseFocus();
  target = nullptr;
  if (auto* t = objTalk.get()) t->SetActive(false);
}

void PanelInteractive::OnClickAction(A action) {
  // The figure must hear of the action before Close, which resets the target.
  if (auto* t = target.get()) t->OnClickAction(action);
  Close();
}

void PanelInteractive::OnClickEat() {
  if (OpenFood)
    OpenFood(target.get());
  else
    lantern::Log::Info("No feeding controller in this scene");
  Close();
}

void PanelInteractive::OnClickGift() {
  if (OpenGift)
    OpenGift();
  else
    lantern::Log::Info("No gift controller in this scene");
  Close();
}

void PanelInteractive::OnClickSleep() {
  if (SysAction::instance) SysAction::instance->StartSleep();
  Close();
}

void PanelInteractive::OnClickClear() {
  if (ClearTrash) ClearTrash(target.get());
  // The target is kept here, as it is after feeding. It loses focus at a later Close, or when
  // SetEnable is given another figure.
  HidePanel();
}

void PanelInteractive::OnClickFeed() {
  if (FeedCat) FeedCat();
  HidePanel();
}

void PanelInteractive::OnClickTalk() {
  if (!RefreshTalk()) return;
  if (auto* t = objTalk.get()) t->SetActive(true);
  // The choices are worked out on each opening, since they depend on the player's current story
  // stage. OnClickTalkChoose later uses the same list, so button i always stands for key i.
  talkKeys_ =
      ManRules::TalkWithChoices(Game::sheetTalkWith.Values(), SystemData::PlayerData.myStory.lastStage);
  for (size_t i = 0; i < btnTalkChoose.size(); ++i) {
    auto* b = btnTalkChoose[i].get();
    if (!b) continue;
    // With two keys and three buttons, the third button is hidden.
    bool used = i < talkKeys_.size();
    b->gameObject()->SetActive(used);
    if (!used) continue;
    if (auto* txt = b->gameObject()->GetComponentInChildren<lantern::Text>()) {
      txt->text = Localization::GetString(talkKeys_[i]);
    }
  }
}

bool PanelInteractive::RefreshTalk() {
  auto now = lantern::Clock::Get().Now();
  // Without SystemData the default time lies in the past, so talking is allowed.
  auto until = SystemData::instance ? SystemData::instance->timeTalkWith : lantern::WallTime{};
  bool allowed = now >= until;
  if (auto talkBtn = btnAct.find(A::Talk); talkBtn != btnAct.end()) {
    if (auto* b = talkBtn->second->GetComponent<lantern::Button>()) b->interactable = allowed;
    // Dimmed while locked.
    if (auto* img = talkBtn->second->GetComponent<lantern::Image>())
      img->color = allowed ? lantern::Color::White() : lantern::Color{0.6f, 0.6f, 0.6f, 1};
  }
  auto* timer = talkTimer.get();
  if (allowed) {
    if (timer) timer->StopTimer();
    return true;
  }
  // Locked: the button counts the lock down and opens again at its end.
  if (timer) {
    // The time left is kept as fractional seconds. When the timer ends, RefreshTalk compares the
    // clock again and does not simply assume that the lock is over.
    double left = std::chrono::duration<double>(until - now).count();
    timer->StartTimer(left, [this] { RefreshTalk(); });
  }
  return false;
}

void PanelInteractive::OnClickCloseTalk() {
  if (auto* t = objTalk.get()) t->SetActive(false);
}

void PanelInteractive::OnClickTalkChoose(int index) {
  // Rejects an index with no conversation behind it, including any index before Talk was first
  // opened, when the list is empty.
  if (index < 0 || size_t(index) >= talkKeys_.size()) return;
  int key = talkKeys_[size_t(index)];
  if (SysHouse::instance) SysHouse::instance->PlayTalkWith(key);
  Close();
}
