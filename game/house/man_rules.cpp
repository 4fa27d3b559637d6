/*
 * Turns plain numbers about the man into decisions and keeps nothing between calls. Most functions
 * are ladders of early returns, so the first matching line wins and the order of the lines is part
 * of the rule. FreeActionFor sends a draw to one of the three step tables. The caller passes in
 * its random draws, except for TalkWithChoices, which draws for itself.
 */
#include "game/house/man_rules.h"

#include <cmath>

#include "game/base/sheets/sheet_define.h"
#include "game/util/list_random_select.h"

namespace ManRules {

using AT = Define::ActionType;
using MS = Define::ManState;

Presentation GetPresentation(MS state, bool isSleep, int houseLv, int actionId, lantern::WallTime actionEnd,
                             lantern::WallTime now) {
  if (state == MS::Away) return Presentation::Absent;
  if (state == MS::Dead) return Presentation::Tomb;
  // Both comparisons are strict: id 6001000 itself keeps him home, and at now == actionEnd he is
  // back. As this stands before the sleep check, a running outing hides him even when isSleep is
  // set.
  if (actionId > OutActionFirstId && now < actionEnd) return Presentation::Absent;
  if (isSleep) return houseLv >= BedSleepLevel ? Presentation::InBed : Presentation::AsleepInPlace;
  return Presentation::Present;
}

AT GetActionType(std::string_view showType) {
  if (showType == "read") return AT::Read;
  if (showType == "cook") return AT::Cook;
  if (showType == "sword") return AT::Sword;
  if (showType == "think") return AT::Think;
  if (showType == "dance") return AT::Dance;
  if (showType == "free") return AT::Free;
  return AT::Out;
}

// Hunger is tested before tiredness, so hungry 19 with tired 5 gives 9001519. busyOrLocked
// silences just the last, general tip; the warnings above it still show.
int StateTipKey(MS state, int hungry, int tired, bool busyOrLocked) {
  if (state == MS::Away) return 9001521;
  if (state == MS::Dead) return 9001522;
  if (state == MS::Sick) return 9001520;
  if (hungry < 20) return 9001519;
  if (tired < 10) return 9001518;
  if (busyOrLocked) return 0;
  return 9001523;
}

// Each limit is the open upper end of a band, so its width is the chance in percent: Walk 35, Daze
// 20, Rest 5, Cute 5, and Idle 5 + 30 in two bands.
AT NormalStep(int r) {
  if (r < 35) return AT::Walk;
  if (r < 55) return AT::Daze;
  if (r < 60) return AT::Idle;
  if (r < 65) return AT::Rest;
  if (r < 70) return AT::Cute;
  return AT::Idle;
}

// Tiredness alone can lead here too, so the middle band asks about hunger again: Hungry below 20,
// otherwise Crazy.
AT BadStep(int r, int hungry) {
  if (r < 10) return AT::Walk;
  if (r < 55) return hungry < 20 ? AT::Hungry : AT::Crazy;
  return AT::Daze;
}

AT SickStep(int r) {
  if (r < 5) return AT::Walk;
  if (r < 50) return AT::Hungry;
  if (r < 80) return AT::Sick;
  return AT::Crazy;
}

// The limits 20 and 10 are the same as in StateTipKey; changing them in one place would make the
// tip and his behaviour disagree.
AT FreeActionFor(int r, MS state, int hungry, int tired) {
  if (state == MS::Sick) return SickStep(r);
  if (hungry < 20 || tired < 10) return BadStep(r, hungry);
  return NormalStep(r);
}

// Zero must be tested before the wider ranges, or tired 0 would fall into the group below 50. Love
// counts only once he is neither sick, tired nor hungry: tired 50, hungry 100, love 4000 and n 4
// give 908004.
int GetTalkStrID(int lastStage, MS state, int tired, int hungry, int love, int early, int n) {
  auto earlyLine = [early] { return early < 4 ? 999000 + early : 0; };
  if (lastStage < TalkStageFirst) return earlyLine();
  int base = 0;
  if (state == MS::Sick)
    base = 904000;
  else if (tired == 0)
    base = 901000;
  else if (tired < 50)
    base = 900000;
  else if (hungry == 0)
    base = 902000;
  else if (hungry < 100)
    base = 903000;
  else if (love > 9999)
    base = 909000;
  else if (love >= 4000)
    base = 908000;
  else if (love >= 2000)
    base = 907000;
  else
    return earlyLine();
  return base + n;
}

Range NextTalkRangeByLove(int love) {
  if (love < 200) return {20, 45};
  if (love < 1000) return {15, 35};
  return {10, 25};
}

int FinishNowPrice(double secondsLeft) {
  if (secondsLeft <= 0) return 0;
  // Rounded up before the cast, which would otherwise cut the started minute off: 61 seconds count
  // as 2 minutes.
  return Define::Project::PayFinishActionMinute * static_cast<int>(std::ceil(secondsLeft / 60.0));
}

// The halving and the doubling can cancel out: 60 seconds at level 14 with hungry 0 become 30,
// then 60 again, with slowed still true. Several causes together double it just once.
ShownDuration ActionDuration(double costSec, int houseLv, int hungry, int tired, MS state) {
  double sec = houseLv >= 14 ? costSec / 2 : costSec;
  bool slowed = hungry <= 0 || tired <= 0 || state == MS::Sick;
  return {slowed ? sec * 2 : sec, slowed};
}

int HarvestItemType(Define::TickerType type) {
  switch (type) {
    case Define::TickerType::GreenPot: return 6;
    case Define::TickerType::PerplePot: return 7;
    case Define::TickerType::Tree: return 14;
    default: return 0;
  }
}

// UnlockStage is inclusive and RelockStage exclusive: a row with 0 and 10 is open at stage 9 and
// closed at 10. Null rows are skipped.
std::vector<int> TalkWithChoices(const std::vector<const SheetDefine::TalkWithData*>& rows, int lastStage) {
  std::vector<int> open;
  for (const auto* r : rows) {
    if (r && r->UnlockStage <= lastStage && r->RelockStage > lastStage) open.push_back(r->pkey);
  }
  // Exactly three open rows also go through the draw, so sheet order holds only for fewer than
  // three.
  if (open.size() < 3) return open;
  return ToolKit::ListRandomSelect(open, 3).value_or(std::vector<int>{});
}

}  // namespace ManRules
