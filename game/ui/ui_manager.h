// The UI root: the global update events and the input-blocking panel.
#pragma once

#include <string>

#include "engine/event/event.h"
#include "engine/scene/object.h"

class UIManager : public lantern::Component {
 public:
  static inline UIManager* instance = nullptr;
  static inline lantern::Event<> EventUpdateItem, EventUpdateCoin, EventUpdateCash, EventUpdateEnergy,
      EventUpdateStone, EventUpdateCamp, EventUpdateLv, EventUpdatePack, EventUpdateFreeGacha, EventUpdateMan,
      EventUpdateLocalization, EventTouch;
  lantern::Ref<lantern::Object> objPanelBlock;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  static void RefreshItemUI(int id);
  static void RefreshManUI() { EventUpdateMan.Invoke(); }
  // Copies a built-in template under the root; null when there is none.
  lantern::Object* CreateUIObjAtMe(const std::string& filename);
};
