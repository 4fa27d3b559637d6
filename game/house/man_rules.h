// The decisions about the man that depend only on numbers: how the house
// shows him for his state, which behaviour an action's show type plays, the
// tip after login, his idle behaviours and lines, the price of finishing an
// action now, an action's shown duration, harvest ripeness and the talk-with
// choices. SysHouse, SysAction and the man's character call these; keeping
// them free of objects lets the tables be tested case by case.
#pragma once

#include <string_view>
#include <vector>

#include "engine/time/clock.h"
#include "game/base/define.h"

namespace SheetDefine {
struct TalkWithData;
}

namespace ManRules {

// How the man appears in the house.
enum class Presentation { Absent, Tomb, InBed, AsleepInPlace, Present };

// Actions with ids above this one take the man out of the house.
inline constexpr int OutActionFirstId = 6001000;
// From this house level on he sleeps in the bed (out of sight but for the bed
// head); from the next one the bed is hidden while he is dead.
inline constexpr int BedSleepLevel = 7;
inline constexpr int BedHiddenWhenDeadLevel = 8;

Presentation GetPresentation(Define::ManState state, bool isSleep, int houseLv, int actionId,
                             lantern::WallTime actionEnd, lantern::WallTime now);

// The behaviour a show type plays: read, cook, sword, think, dance, free;
// every other word takes him out.
Define::ActionType GetActionType(std::string_view showType);

// The localization key of the tip about his state after login; 0: no tip.
int StateTipKey(Define::ManState state, int hungry, int tired, bool busyOrLocked);

// Idle behaviours for a draw r in 0..99.
Define::ActionType NormalStep(int r);
Define::ActionType BadStep(int r, int hungry);
Define::ActionType SickStep(int r);
Define::ActionType FreeActionFor(int r, Define::ManState state, int hungry, int tired);

// The line he says. `early` is a draw in 1..9 (the few lines before the story
// has gone far, said one time in three), `n` a draw in 1..20 (which line of
// the chosen group). Returns a localization key, 0 for silence.
int GetTalkStrID(int lastStage, Define::ManState state, int tired, int hungry, int love, int early, int n);
inline constexpr int TalkStageFirst = 1001101;

// The range of seconds to his next line, by love.
struct Range {
  double min, max;
};
Range NextTalkRangeByLove(int love);

// Premium currency to finish an action now: one a started minute.
int FinishNowPrice(double secondsLeft);

// An action's duration as the book shows it and the server counts it:
// halved from house level 14, doubled while he is starved, exhausted or sick.
struct ShownDuration {
  double seconds;
  bool slowed;
};
ShownDuration ActionDuration(double costSec, int houseLv, int hungry, int tired, Define::ManState state);

// The server's item type of a harvest key (GreenPot 6, PerplePot 7, Tree 14);
// 0 for any other key.
int HarvestItemType(Define::TickerType type);

// Up to three conversations unlocked at the story stage: all of them in sheet
// order when there are fewer than three, else three drawn without repetition.
std::vector<int> TalkWithChoices(const std::vector<const SheetDefine::TalkWithData*>& rows, int lastStage);

}  // namespace ManRules
