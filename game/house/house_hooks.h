// What the characters ask of the house's controllers, which sit above them
// (the house, the man's scheduler, the cat work, the trash, the tap panel):
// those controllers set these when they start and clear them when they go;
// an unset hook means that controller is absent, and the step is skipped.
#pragma once

#include <functional>
#include <optional>

#include "engine/scene/math.h"
#include "game/base/define.h"

class BaseInteractive;
class SpineCtrl;

struct HouseHooks {
  // The tap panel (PanelInteractive): opened for a tapped object with its
  // width and height, closed when a focused character is given an action.
  static inline std::function<void(BaseInteractive*, float width, float height)> OpenTapPanel;
  static inline std::function<void()> CloseTapPanel;
  // SysHouse: furniture in use by an action type; the house level; the bed
  // head shown when the man lies down in the bed.
  static inline std::function<void(Define::ActionType, bool inUse)> UsingHouseObj;
  static inline std::function<int()> HouseLevel;
  static inline std::function<void()> ShowBedHead;
  // SysAction: whether the man is asleep, and the request to wake him.
  static inline std::function<bool()> IsManSleeping;
  static inline std::function<void()> OnClickStopSleep;
  // SysAction: the visiting neighbour was tapped.
  static inline std::function<void()> OnClickNpc;
  // SysCatWork: a cat has walked home with its delivery.
  static inline std::function<void(SpineCtrl*)> FinishCatSendAction;
  // SysTrash: where the piece to clean lies (none: no piece), and its collection.
  static inline std::function<std::optional<lantern::Vec2>()> TrashTarget;
  static inline std::function<void()> GetTrash;

  static void ClearAll() {
    OpenTapPanel = nullptr;
    CloseTapPanel = nullptr;
    UsingHouseObj = nullptr;
    HouseLevel = nullptr;
    ShowBedHead = nullptr;
    IsManSleeping = nullptr;
    OnClickStopSleep = nullptr;
    OnClickNpc = nullptr;
    FinishCatSendAction = nullptr;
    TrashTarget = nullptr;
    GetTrash = nullptr;
  }
};
