// The UI root: the global update events, the input-blocking panel, the
// popups shown under the root, and the GUI pass that raises EventTouch.
#pragma once

#include <string>

#include "engine/event/event.h"
#include "engine/scene/object.h"
#include "game/base/data_events.h"

class UIManager : public lantern::Component {
 public:
  static inline UIManager* instance = nullptr;
  static inline lantern::Event<> EventUpdateItem, EventUpdateCoin, EventUpdateCash, EventUpdateEnergy,
      EventUpdateStone, EventUpdateCamp, EventUpdateLv, EventUpdatePack, EventUpdateMan,
      EventUpdateLocalization, EventTouch;
  // Raised by the data itself, with or without a UI root.
  static inline lantern::Event<>& EventUpdateFreeGacha = DataEvents::FreeGachaChanged;
  // The house's interaction panel; it registers itself when it starts.
  lantern::Ref<lantern::Component> Interactive;
  lantern::Ref<lantern::Object> objPanelBlock;

  void Awake() override;
  void OnDestroy() override;

  static void RefreshItemUI(int id);
  static void RefreshManUI() { EventUpdateMan.Invoke(); }
  // Opens the pack detail / the neighbour's offer under the root.
  void PopSinglePack(int id);
  void PopNpcAction(int id);
  // Raises the cover through the popup manager and copies a built-in
  // template under the root; null when there is no such template.
  lantern::Object* CreateUIObjAtMe(const std::string& filename);

  // Pointer state from the input layer (renderer or driver): touches held
  // now, and whether the primary button went down in this frame.
  static void SetTouchState(int activeTouches, bool primaryDownThisFrame);
  // The GUI pass of a frame: raises EventTouch while the screen is touched.
  static void GuiPass();
};
