/*
 * Works out an action's stage afresh from its state and the given time, then uses it to decide
 * what a tap on the book does and whether a new action may start.
 */
#include "game/house/action_flow.h"

namespace ActionFlow {

Stage GetStage(const State& s, lantern::WallTime now) {
  // A start still awaiting its answer outranks any action id.
  if (s.pendingStart > 0) return Stage::Requested;
  if (s.actionId <= 0) return Stage::None;
  // The end moment itself counts as done.
  return now < s.end ? Stage::Running : Stage::Done;
}

BookTap OnBookTap(Define::ManState state, const State& s, lantern::WallTime now) {
  // The man's state outranks any action, even a finished one.
  if (state == Define::ManState::Away) return BookTap::TipAway;
  if (state == Define::ManState::Dead) return BookTap::TipDead;
  if (s.pendingFinish) return BookTap::Wait;
  switch (GetStage(s, now)) {
    case Stage::Requested: return BookTap::Wait;
    case Stage::Running: return BookTap::OfferFinish;
    case Stage::Done: return BookTap::Collect;
    case Stage::None: break;
  }
  return BookTap::Open;
}

StartCheck CanStart(const State& s, lantern::WallTime now, bool isSleep, bool manBusy) {
  if (s.pendingStart > 0) return StartCheck::AlreadyRequested;
  if (isSleep || manBusy) return StartCheck::ManUnavailable;
  // A finished action that is not yet collected also blocks a new start.
  if (GetStage(s, now) != Stage::None) return StartCheck::ActionUnderWay;
  return StartCheck::Ok;
}

}  // namespace ActionFlow
