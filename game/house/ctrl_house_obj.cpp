/*
 * Shows or hides a piece of the house by two limits that must both be met. Start subscribes to the
 * house's event and checks once; each later event checks again.
 */
#include "game/house/ctrl_house_obj.h"

#include "engine/scene/registry.h"
#include "game/base/system_data.h"
#include "game/house/sys_house.h"

LANTERN_TYPE(CtrlHouseObj) {
  t.Field("UnLockLv", &CtrlHouseObj::UnLockLv);
  t.Field("UnLockStoryID", &CtrlHouseObj::UnLockStoryID);
}

bool CtrlHouseObj::IsUnlocked() const {
  const auto& p = SystemData::PlayerData;
  return (UnLockLv == 0 || p.HouseLv >= UnLockLv) &&
         (UnLockStoryID == 0 || p.myStory.lastStage >= UnLockStoryID);
}

void CtrlHouseObj::Refresh() {
  gameObject()->SetActive(IsUnlocked());
}

void CtrlHouseObj::Start() {
  // Without a house there is no subscription, and the single check below decides.
  if (SysHouse::instance) SysHouse::instance->EventHouseLockObj.Add(this, [this] { Refresh(); });
  Refresh();
}
