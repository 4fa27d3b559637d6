// The man's think loop: every few seconds, unless he is busy, tapped or held
// by the tutorial, he may say a line and, when idle, picks a small behaviour
// from his state.
#include "game/base/sys_ticker.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/man_rules.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sys_action.h"
#include "game/house/sys_house.h"
#include "game/util/rand_tool.h"

using A = Define::ActionType;

void CtrlMan::Init() {
  if (SysHouse::instance) SysHouse::instance->RefreshManClothes();
  // The loop is registered with this man as its last argument, because the callback captures him.
  SysTicker::AddLoops(
      Define::TickerType::ManSpine, Define::Project::ThinkNextTime, [this] { ThinkNextStep(); }, this);
  SetNextTalkTimeBySec(RandTool::NextFloat(5, 10));
}

void CtrlMan::ThinkNextStep() {
  // isLock is not tested: on a Free action he ignores taps but still thinks, and below he may draw
  // a new behaviour.
  if (isAct || isFocus || isTutorial) return;
  ThinkTalk();
  if (nowAction == A::None || nowAction == A::Free) FreeAction();
}

void CtrlMan::ThinkTalk() {
  if (isAct || isFocus || SystemData::ManData.isSleep) return;
  if (lantern::Clock::Get().Now() < NextTalk) return;
  // The next time is set before the checks below, so a round that finds no line also waits the
  // full pause instead of trying again at the next think.
  GetNextTalkTimeByLove();
  if (!SysAction::instance) return;
  int key = GetTalkStrID();
  // A key outside 900000 to 999999 means he stays silent this time.
  if (key >= 900000 && key <= 999999) TalkNow(key);
}

void CtrlMan::FreeAction() {
  const auto& m = SystemData::ManData;
  DoAction(ManRules::FreeActionFor(RandTool::NextInt(0, 100), m.State, m.Hungry, m.Tired));
}

A CtrlMan::NormalStep() {
  return ManRules::NormalStep(RandTool::NextInt(0, 100));
}

A CtrlMan::BadStep() {
  return ManRules::BadStep(RandTool::NextInt(0, 100), SystemData::ManData.Hungry);
}

A CtrlMan::SickStep() {
  return ManRules::SickStep(RandTool::NextInt(0, 100));
}

int CtrlMan::GetTalkStrID() {
  const auto& m = SystemData::ManData;
  // Both draws are made here and passed in, so the rule picks the line from its arguments.
  int early = RandTool::NextInt(1, 10);
  int n = RandTool::NextInt(1, 21);
  return ManRules::GetTalkStrID(SystemData::PlayerData.myStory.lastStage, m.State, m.Tired, m.Hungry, m.Love,
                                early, n);
}

void CtrlMan::GetNextTalkTimeByLove() {
  // His love picks the range and a random point in it the pause, so his lines do not come at a
  // fixed beat.
  auto r = ManRules::NextTalkRangeByLove(SystemData::ManData.Love);
  SetNextTalkTimeBySec(RandTool::NextFloat(float(r.min), float(r.max)));
}
