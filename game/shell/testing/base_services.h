// Test helper for the flow's tests: every scene loads as an empty document,
// and a base scene holds the device data and the popup manager.
#pragma once

#include <optional>
#include <string>

#include "engine/json/value.h"
#include "engine/scene/world.h"
#include "game/base/system_data.h"
#include "game/ui/ui_popup_mgr.h"

namespace testing_support {

struct BaseServices {
  lantern::Scene* base = nullptr;
  SystemData* data = nullptr;
  UIPopupMgr* popups = nullptr;
};

inline BaseServices MakeBaseServicesWithEmptyScenes() {
  lantern::World::Get().SetSceneSource([](const std::string& name) -> std::optional<lantern::json::Value> {
    lantern::json::Value doc;
    doc.Set("name", name);
    doc.Set("objects", lantern::json::Array{});
    return doc;
  });
  BaseServices s;
  s.base = lantern::World::Get().CreateScene("Base");
  s.data = s.base->CreateRoot("SystemData")->AddComponent<SystemData>();
  s.popups = s.base->CreateRoot("UIPopupMgr")->AddComponent<UIPopupMgr>();
  return s;
}

}  // namespace testing_support
