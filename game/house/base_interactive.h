// Everything the player can tap in the house (characters, trash): the flags
// that say whether it is busy, locked, tapped or held by the tutorial, and
// the action it is doing.
#pragma once

#include "engine/scene/object.h"
#include "engine/ui/pointer.h"
#include "game/base/define.h"

class BaseInteractive : public lantern::Component, public lantern::PointerHandler {
 public:
  bool isLock = false;      // ignores taps (the man on a leisure action)
  bool isFocus = false;     // tapped; the tap panel is open for it
  bool isAct = false;       // busy with an action that must not be interrupted
  bool isTutorial = false;  // held by the tutorial
  Define::ActionType nowAction = Define::ActionType::None;

  // A tap: ignored while busy, locked or focused; otherwise focuses the
  // object, opens the tap panel for it and runs OnClickEvent.
  void OnPointerClick() override;
  virtual void OnClickEvent() {}
  virtual void DoAction(Define::ActionType action) {}
  virtual void StopAction(Define::ActionType action) {}
  virtual void LoseFocus();
  // The size of the object's picture (its sprite, for objects without a skeleton).
  virtual float GetWidth();
  virtual float GetHight();

  void OnClickAction(Define::ActionType action) { DoAction(action); }
  void SetIsAct(bool on) { isAct = on; }
  void SetIsFocus(bool on) { isFocus = on; }
  void SetIsLock(bool on) { isLock = on; }
  // Records the action and what it means for the flags: busy types set
  // isAct, Free locks taps (isAct untouched), every other type clears isAct.
  void SetAction(Define::ActionType act);
};
