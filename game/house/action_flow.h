// The life of the man's timed action as the client sees it: none, requested
// (a start on its way to the server), running, done (waiting to be
// collected), and back to none once collected. A start in flight is its own
// state so that neither a second tap nor the book can act on the previous
// action's stale end time, and a refused start puts back exactly what was
// there before it.
#pragma once

#include "engine/time/clock.h"
#include "game/base/define.h"

namespace ActionFlow {

enum class Stage { None, Requested, Running, Done };

struct State {
  int actionId = 0;            // PlayerData.ActionID
  lantern::WallTime end{};     // PlayerData.ActionEndTime
  int pendingStart = 0;        // the id of a start not yet answered; 0: none
  bool pendingFinish = false;  // a collect or paid finish not yet answered
};

Stage GetStage(const State& s, lantern::WallTime now);

// What a tap on the action book does.
enum class BookTap {
  TipAway,      // he is away: a tip, nothing else
  TipDead,      // he is dead: a tip, nothing else
  OfferFinish,  // running: offer to finish it now for premium currency
  Collect,      // done: collect it and open the book
  Open,         // nothing running: open the book
  Wait,         // a start or a collect is on its way: nothing until the reply
};
BookTap OnBookTap(Define::ManState state, const State& s, lantern::WallTime now);

// Whether a row's start may be sent: only with no action at all and the man
// awake and free.
enum class StartCheck { Ok, ManUnavailable, AlreadyRequested, ActionUnderWay };
StartCheck CanStart(const State& s, lantern::WallTime now, bool isSleep, bool manBusy);

}  // namespace ActionFlow
