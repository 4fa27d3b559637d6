// The cats' own choices, the hungry marker and the tap.
#include "game/house/spine_ctrl.h"
#include "game/util/rand_tool.h"

using A = Define::ActionType;

void CtrlCat::Init() {
  PlayAnima("idle", true, "");
}

void CtrlCat::ThinkNextStep() {
  // nowAction has to be None as well, so a cat finishes its present behaviour before it draws
  // another.
  if (isAct || isFocus || isTutorial || nowAction != A::None) return;
  DoAction(isHungry ? HungryStep() : NormalStep());
}

// For draws of 0 to 99, a hungry cat walks 30, rests 30 and idles 40 times in a hundred; a fed one
// 45, 10 and 45.
A CtrlCat::StepFor(int r, bool hungry) {
  if (hungry) return r < 30 ? A::Walk : r < 60 ? A::Rest : A::Idle;
  return r < 45 ? A::Walk : r < 55 ? A::Rest : A::Idle;
}

A CtrlCat::NormalStep() {
  return StepFor(RandTool::NextInt(0, 100), false);
}

A CtrlCat::HungryStep() {
  return StepFor(RandTool::NextInt(0, 100), true);
}

void CtrlCat::RefeshHungry(int hungry) {
  isHungry = hungry == 0;
  if (auto* tip = ObjHungryTip.get()) tip->SetActive(isHungry);
}
