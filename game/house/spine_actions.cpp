/*
 * Each StartAction runs as a sequence of the character, started by SpineCtrl::DoAction, and walks,
 * plays and waits through Ctrl. Scripts with a set length finish in StopOwnType, which goes
 * through SpineCtrl::StopAction and back into the script's own StopAction, so cleaning up there
 * covers a normal end and an interruption alike. SpineSpell and SpineAction loop until stopped.
 * SpineOut, and SpineSleep when there is a bed, end by destroying the character's object instead.
 */
#include "game/house/spine_actions.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "game/audio/sys_music.h"
#include "game/house/house_hooks.h"
#include "game/util/rand_tool.h"

using lantern::Task;
using lantern::WaitSeconds;
using A = Define::ActionType;

LANTERN_TYPE(SpineIdle) {
  t.Base<BaseAction>();
}
LANTERN_TYPE(SpineWalk) {
  t.Base<BaseAction>();
  t.Field("WalkPos", &SpineWalk::WalkPos);
}
LANTERN_TYPE(SpineEat) {
  t.Base<BaseAction>();
  t.Field("TargetPos", &SpineEat::TargetPos);
  t.Field("WalkSpeed", &SpineEat::WalkSpeed);
  t.Field("EatTime", &SpineEat::EatTime);
}
LANTERN_TYPE(SpineRest) {
  t.Base<BaseAction>();
  t.Field("TargetPos", &SpineRest::TargetPos);
  t.Field("WalkSpeed", &SpineRest::WalkSpeed);
  t.Field("SleepTime", &SpineRest::SleepTime);
}
LANTERN_TYPE(SpineSleep) {
  t.Base<BaseAction>();
  t.Field("TargetPos", &SpineSleep::TargetPos);
  t.Field("WalkSpeed", &SpineSleep::WalkSpeed);
}
LANTERN_TYPE(SpineWork) {
  t.Base<BaseAction>();
  t.Field("TargetPos", &SpineWork::TargetPos);
  t.Field("WalkSpeed", &SpineWork::WalkSpeed);
}
LANTERN_TYPE(SpineSpell) {
  t.Base<BaseAction>();
}
LANTERN_TYPE(SpineClear) {
  t.Base<BaseAction>();
  t.Field("WalkSpeed", &SpineClear::WalkSpeed);
  t.Field("CleanSec", &SpineClear::CleanSec);
}
LANTERN_TYPE(SpineOut) {
  t.Base<BaseAction>();
  t.Field("TargetPos", &SpineOut::TargetPos);
  t.Field("WalkSpeed", &SpineOut::WalkSpeed);
}
LANTERN_TYPE(SpineAction) {
  t.Base<BaseAction>();
  t.Field("strActionName", &SpineAction::strActionName);
  t.Field("TargetPos", &SpineAction::TargetPos);
  t.Field("WalkSpeed", &SpineAction::WalkSpeed);
  t.Field("isRandFaceDir", &SpineAction::isRandFaceDir);
  t.Field("strFaceDir", &SpineAction::strFaceDir);
}
LANTERN_TYPE(SpineAnima) {
  t.Base<BaseAction>();
  t.Field("strActionName", &SpineAnima::strActionName);
  t.Field("isLoop", &SpineAnima::isLoop);
  t.Field("fLoopTime", &SpineAnima::fLoopTime);
  t.Field("isRandFaceDir", &SpineAnima::isRandFaceDir);
  t.Field("strFaceDir", &SpineAnima::strFaceDir);
}
LANTERN_TYPE(SpineGift) {
  t.Base<BaseAction>();
}
LANTERN_TYPE(SpineTalk) {
  t.Base<BaseAction>();
}

Task SpineIdle::StartAction() {
  Ctrl->PlayAnima("idle", true, GetRandomFaceDir());
  co_await WaitSeconds(RandTool::NextFloat(2, 5));
  // This stops the character's sequences, the running one included, so it has to be the last step.
  StopOwnType();
}

Task SpineWalk::StartAction() {
  if (!WalkPos.empty()) co_await Ctrl->WalkTo(RandTool::NextList(WalkPos), 1, "move");
  Ctrl->PlayAnima("idle", true, "");
  co_await WaitSeconds(RandTool::NextFloat(1.5f, 3));
  StopOwnType();
}

Task SpineEat::StartAction() {
  // Taken before the walk, so even an Eat cut short on the way has furniture to give back;
  // StopAction does that.
  UseFurniture(true);
  co_await Ctrl->WalkTo(TargetPos, WalkSpeed, "move");
  Ctrl->PlayAnima("eat", true, "_L");
  co_await WaitSeconds(EatTime);
  UseFurniture(false);
  StopOwnType();
}

void SpineEat::StopAction() {
  Ctrl->PlayAnima("idle", true, "");
  // After a normal end the furniture is already back, and UseFurniture ignores the second call.
  UseFurniture(false);
  StopAllSequences();
}

Task SpineRest::StartAction() {
  co_await Ctrl->WalkTo(TargetPos, WalkSpeed, "move");
  Ctrl->PlayAnima("sleep", true, "");
  co_await WaitSeconds(SleepTime);
  StopOwnType();
}

Task SpineSleep::StartAction() {
  if (HouseHooks::HouseLevel && HouseHooks::HouseLevel() >= 7) {
    // A bed to sleep in: he walks there and lies down, shown by the bed's head.
    co_await Ctrl->WalkTo(TargetPos, WalkSpeed, "move");
    if (HouseHooks::ShowBedHead) HouseHooks::ShowBedHead();
    lantern::Destroy(Ctrl->gameObject());
    co_return;
  }
  Ctrl->PlayAnima("sleep", true, "");  // and sleeps there until woken
}

void SpineSleep::StopAction() {
  if (HouseHooks::IsManSleeping && HouseHooks::IsManSleeping() && HouseHooks::OnClickStopSleep)
    HouseHooks::OnClickStopSleep();
  Ctrl->PlayAnima("idle", true, "");
  StopAllSequences();
}

Task SpineWork::StartAction() {
  Ctrl->SetSlotAlpha("bag", 1);
  co_await Ctrl->WalkTo(TargetPos, WalkSpeed, "move2");
  // Reached only after the whole walk: a Work stopped on the way delivers nothing.
  if (HouseHooks::FinishCatSendAction) HouseHooks::FinishCatSendAction(Ctrl.get());
  if (auto* m = SysMusic::instance) m->PlaySound("s_10");
  Ctrl->PlayAnima("idle", true, "");
  StopOwnType();
}

Task SpineSpell::StartAction() {
  for (;;) {
    // 3 and 4 give "spell2", 1 and 2 give "spell", so each has half of the draws.
    int draw = RandTool::Effects::NextInt(1, 5);  // 1 to 4
    auto entry = Ctrl->PlayAnima(draw >= 3 ? "spell2" : "spell", false, "_L");
    co_await entry->WaitForCompletion();
  }
}

Task SpineClear::StartAction() {
  // Without the hook, or with no trash point from it, the cleaning happens on the spot.
  if (HouseHooks::TrashTarget)
    if (auto at = HouseHooks::TrashTarget()) co_await Ctrl->WalkTo(*at, WalkSpeed, "move");
  Ctrl->PlayAnima("clean", true, "");
  co_await WaitSeconds(CleanSec);
  if (HouseHooks::GetTrash) HouseHooks::GetTrash();
  StopOwnType();
}

Task SpineOut::StartAction() {
  co_await Ctrl->WalkToEnd(TargetPos, WalkSpeed, "move");
  Ctrl->PlayAnima("idle", true, "");
  co_await Ctrl->Fade(false);
  // StopOwnType is not used here: it would call StopAction, which starts the walk back in.
  lantern::Destroy(Ctrl->gameObject());
}

void SpineOut::StopAction() {
  // Set before SpineCtrl::StopAction asks KeepsBusy; that call comes after SetAction(None) has
  // cleared isAct.
  returning_ = true;
  StartSequence(Return(), "SpineOut return");
}

Task SpineOut::Return() {
  SpineCtrl* c = Ctrl.get();
  c->isAct = true;
  // The path is stored from inside to the door, so coming home needs it backwards: {(1.5, 0),
  // (1.5, -1.5)} is walked from (1.5, -1.5) to (1.5, 0). The second reverse restores it for the
  // next time he leaves.
  std::reverse(TargetPos.begin(), TargetPos.end());
  c->PlayAnima("idle", true, "");
  co_await c->Fade(true);
  co_await c->WalkToEnd(TargetPos, WalkSpeed, "move");
  c->PlayAnima("idle", true, "");
  std::reverse(TargetPos.begin(), TargetPos.end());
  returning_ = false;
  c->isAct = false;
}

Task SpineAction::StartAction() {
  co_await Ctrl->WalkTo(TargetPos, WalkSpeed, "move");
  // Taken on arrival, unlike in SpineEat, so an action stopped during the walk never touches the
  // furniture.
  UseFurniture(true);
  while (Ctrl && Ctrl->nowAction == Type) {
    if (isRandFaceDir) strFaceDir = GetRandomFaceDir();
    bool fail = RandTool::Effects::NextInt(0, 10) >= 8;  // 2 in 10
    // The wait ends with one cycle even though the animation loops; then the variant, and the
    // facing if random, are drawn anew.
    auto entry = Ctrl->PlayAnima(fail ? strActionName + "_fail" : strActionName, true, strFaceDir);
    co_await entry->WaitForCompletion();
  }
}

void SpineAction::StopAction() {
  UseFurniture(false);
  Ctrl->PlayAnima("idle", true, "");
  StopAllSequences();
}

Task SpineAnima::StartAction() {
  if (isRandFaceDir) strFaceDir = GetRandomFaceDir();
  auto entry = Ctrl->PlayAnima(strActionName, isLoop, strFaceDir);
  // A looped animation has no end of its own, so fLoopTime sets the length.
  if (isLoop)
    co_await WaitSeconds(fLoopTime);
  else
    co_await entry->WaitForCompletion();
  StopOwnType();
}
