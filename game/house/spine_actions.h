// The behaviour scripts: one small timed sequence per action type that a
// character runs when given that type (walk somewhere, play an animation for
// a while, use a piece of furniture), most ending by themselves.
#pragma once

#include <string>
#include <vector>

#include "game/house/spine_ctrl.h"

class SpineIdle : public BaseAction {
 public:
  lantern::Task StartAction() override;
};

class SpineWalk : public BaseAction {
 public:
  std::vector<lantern::Vec2> WalkPos;
  lantern::Task StartAction() override;
  void StopAction() override { StopAllSequences(); }
};

class SpineEat : public BaseAction {
 public:
  lantern::Vec2 TargetPos;
  float WalkSpeed = 1.5f, EatTime = 4;
  lantern::Task StartAction() override;
  void StopAction() override;
};

class SpineRest : public BaseAction {
 public:
  lantern::Vec2 TargetPos;
  float WalkSpeed = 1, SleepTime = 5;
  lantern::Task StartAction() override;
  void StopAction() override { StopAllSequences(); }
};

class SpineSleep : public BaseAction {
 public:
  lantern::Vec2 TargetPos;
  float WalkSpeed = 1.5f;
  lantern::Task StartAction() override;
  void StopAction() override;
};

class SpineWork : public BaseAction {
 public:
  lantern::Vec2 TargetPos;
  float WalkSpeed = 1.5f;
  lantern::Task StartAction() override;
  void StopAction() override { StopAllSequences(); }
};

class SpineSpell : public BaseAction {
 public:
  lantern::Task StartAction() override;
  void StopAction() override { StopAllSequences(); }
};

class SpineClear : public BaseAction {
 public:
  float WalkSpeed = 1.5f, CleanSec = 1.25f;
  lantern::Task StartAction() override;
  void StopAction() override { StopAllSequences(); }
};

// The man leaving by the door; its stop walks him back in (a new man made at
// the door), busy all the way.
class SpineOut : public BaseAction {
 public:
  std::vector<lantern::Vec2> TargetPos;  // from inside to the door
  float WalkSpeed = 1.5f;
  lantern::Task StartAction() override;
  void StopAction() override;
  bool KeepsBusy() const override { return returning_; }

 private:
  lantern::Task Return();
  bool returning_ = false;
};

// A timed action in the house (read, cook, ...): walk to the place, use the
// furniture, and play the action (now and then its "_fail" variant) cycle
// after cycle while the character is still on it.
class SpineAction : public BaseAction {
 public:
  std::string strActionName;
  lantern::Vec2 TargetPos{4.41f, -0.5f};
  float WalkSpeed = 1.5f;
  bool isRandFaceDir = false;
  std::string strFaceDir = "_L";
  lantern::Task StartAction() override;
  void StopAction() override;
};

// One animation: looped for fLoopTime, or played once to its end.
class SpineAnima : public BaseAction {
 public:
  std::string strActionName;
  bool isLoop = false;
  float fLoopTime = 0;
  bool isRandFaceDir = false;
  std::string strFaceDir = "_L";
  lantern::Task StartAction() override;
};

class SpineGift : public BaseAction {};
class SpineTalk : public BaseAction {};
