/*
 * Turns changes of the game data into the events that screens listen to, opens popups by template
 * name and reports touches. Awake claims the static instance, hooks GuiPass into the engine's loop
 * and subscribes to the data events. Touch state travels through the shared PointerState, which
 * SetTouchState writes and GuiPass reads.
 */
#include "game/ui/ui_manager.h"

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/ui/hit_testing.h"
#include "game/base/data_events.h"
#include "game/base/define.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(UIManager) {
  t.Field("objPanelBlock", &UIManager::objPanelBlock);
  t.Field("Interactive", &UIManager::Interactive);
}

void UIManager::Awake() {
  instance = this;
  lantern::InstallReachability();
  lantern::Engine::Get().AddHook(this, lantern::Phase::Gui, [] { GuiPass(); });
  // The data's changes, as the screens' update events (raised once, by the
  // root in charge, should a second one be alive for a moment).
  DataEvents::ItemChanged.Add(this, [this](int id) {
    if (instance == this) RefreshItemUI(id);
  });
  // The stored listener keeps a reference to `to` after Awake returns, so only events that outlive
  // it, such as the static members below, may be passed.
  auto forward = [this](lantern::Event<>& from, lantern::Event<>& to) {
    from.Add(this, [this, &to] {
      if (instance == this) to.Invoke();
    });
  };
  forward(DataEvents::ManChanged, EventUpdateMan);
  forward(DataEvents::CampChanged, EventUpdateCamp);
  forward(DataEvents::LevelChanged, EventUpdateLv);
}

void UIManager::OnDestroy() {
  // Only the root in charge clears the pointer; an old root destroyed after a new one woke must
  // not wipe out the new one.
  if (instance == this) instance = nullptr;
}

void UIManager::RefreshItemUI(int id) {
  switch (id) {
    case Define::AssignItem::Stone: EventUpdateStone.Invoke(); break;
    case Define::AssignItem::Energy: EventUpdateEnergy.Invoke(); break;
    case Define::AssignItem::Coin: EventUpdateCoin.Invoke(); break;
    case Define::AssignItem::Cash: EventUpdateCash.Invoke(); break;
    // The four ids above raise their own event and not this general one.
    default: EventUpdateItem.Invoke(); break;
  }
}

lantern::Object* UIManager::CreateUIObjAtMe(const std::string& filename) {
  if (UIPopupMgr* p = UIPopupMgr::instance) {
    lantern::Object* o = p->CreateUIObjAt(gameObject(), filename);
    // The root's popups sit below the popup manager, so the confirmations
    // and tips they open are drawn (and tapped) above them.
    if (o && p->gameObject()->parent() == gameObject())
      o->SetSiblingIndex(p->gameObject()->GetSiblingIndex());
    return o;
  }
  // Without the popup manager there is no cover to raise.
  auto doc = UIPrefeb::LoadResourcesPrefeb(filename);
  return doc ? lantern::Instantiate(*doc, gameObject()) : nullptr;
}

void UIManager::PopSinglePack(int id) {
  lantern::Object* o = CreateUIObjAtMe("Panel_PackDetial");
  // The id is handed over after the panel has been created, so a panel without the method stays
  // open and only a warning is logged.
  if (o && !UIPrefeb::InvokeMethod(o, "SetPackID", lantern::json::Value(id)))
    lantern::Log::Warning("Panel_PackDetial has no SetPackID");
}

void UIManager::PopNpcAction(int id) {
  lantern::Object* o = CreateUIObjAtMe("Panel_NpcAction");
  if (o && !UIPrefeb::InvokeMethod(o, "SetData", lantern::json::Value(id)))
    lantern::Log::Warning("Panel_NpcAction has no SetData");
}

void UIManager::SetTouchState(int activeTouches, bool primaryDownThisFrame) {
  auto& st = lantern::PointerState::Get();
  st.activeTouches = activeTouches;
  // The press is merged and not overwritten: a call with true followed by one with false before
  // the GUI pass still leaves it set.
  st.downThisFrame = st.downThisFrame || primaryDownThisFrame;
}

void UIManager::GuiPass() {
  auto& st = lantern::PointerState::Get();
  bool touched = st.activeTouches > 0 || st.downThisFrame;
  // Cleared before the event is raised, so one press counts for one pass, even when no touch is
  // held any more.
  st.downThisFrame = false;
  if (touched) EventTouch.Invoke();
}
