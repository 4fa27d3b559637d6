// Checks that every walk through a story stage ends: following the story
// player's next-key rule from the stage's first row, through every choice,
// the walk must never reach a missing row or land on a ChoseSrc row, and
// from every row it reaches an End row must still be reachable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/sheets/sheets.h"

namespace ContentCheck {

struct WalkReport {
  std::vector<std::string> faults;
  std::vector<const SheetDefine::DialogueChapter*> reached;  // rows the walk can run, in key order
};

WalkReport WalkStage(const SheetDialogueChapter& sheet, int32_t startKey);

}  // namespace ContentCheck
