// A piece of the house that unlocks: its object is shown only once the house
// has reached UnLockLv (0: any level) and the story has reached
// UnLockStoryID (0: any stage). It checks when it starts and when Refresh is
// called, and again whenever the house's level changes.
#pragma once

#include "engine/scene/object.h"

class CtrlHouseObj : public lantern::Component {
 public:
  int UnLockLv = 0;
  int UnLockStoryID = 0;

  void Start() override;
  void Refresh();
  bool IsUnlocked() const;
};
