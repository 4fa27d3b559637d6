// The player's story progress: the stage to play next, the furthest reached
// main stage and its chapter, the last stage played to its end and the
// tutorial mark (the last two are also kept in the key-value store).
#pragma once

#include "game/base/define.h"

class Story {
 public:
  int playStage = 0;
  int lastChapter = Define::Project::FirstChapterID;
  int lastStage = Define::Project::FirstStageID;
  int preStage = 0;
  int Tutorial = 0;  // 0: not loaded from the store yet

  // The tutorial mark: loaded from "Tutorial" on first use (default
  // FirstStageID); -1 (in memory only) once the furthest stage is past
  // Chapter1Stage1.
  int GetTutorial();
  // Sets the mark and saves it under "Tutorial".
  void SetTutorial(int t);
  // The stage just played to its end; saved under "PreStage".
  void SetPreStage(int stage);
  void SetLastStage(int chapter, int stage);
};
