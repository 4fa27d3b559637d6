#include "game/ui/ui_manager.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/shell/define.h"

LANTERN_REGISTER(UIManager) { t.Field("objPanelBlock", &UIManager::objPanelBlock); }

void UIManager::RefreshItemUI(int id) {
  switch (id) {
    case Define::AssignItem::Stone: EventUpdateStone.Invoke(); break;
    case Define::AssignItem::Energy: EventUpdateEnergy.Invoke(); break;
    case Define::AssignItem::Coin: EventUpdateCoin.Invoke(); break;
    case Define::AssignItem::Cash: EventUpdateCash.Invoke(); break;
    default: EventUpdateItem.Invoke(); break;
  }
}

lantern::Object* UIManager::CreateUIObjAtMe(const std::string& filename) {
  lantern::Log::Info("CreateUIObjAtMe " + filename);
  return nullptr;
}
