// The client's copy of the player's and the man's state, filled from replies.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/time/clock.h"
#include "game/shell/define.h"

// Story progress of the player.
class Story {
 public:
  int playStage = 0;
  int lastChapter = Define::Project::FirstChapterID;
  int lastStage = Define::Project::FirstStageID;
  int preStage = 0;
  int Tutorial = 0;  // 0: not loaded from the store yet

  // The tutorial mark: loaded from "Tutorial" on first use (default
  // FirstStageID); -1 once the furthest stage is past Chapter1Stage1.
  int GetTutorial();
  void SetTutorial(int t);
  void SetPreStage(int stage);
  void SetLastStage(int chapter, int stage);
};

class PlayerData {
 public:
  std::string Name;
  int DailyBonus = -1;
  int CatLv = 1;
  bool IsSuicide = false;
  std::optional<lantern::WallTime> SuicideTime;
  Story myStory;
  // Counts by item id; an item that is not in the map is held 0 times.
  std::map<int, int> Items;
  std::map<int, Define::StageStatu> Stages;

  Define::StageStatu GetStageStatu(int id) const;
  int GetItemNums(int id) const;
  // Sets an item's count to the new total the server sent.
  void UpdateItemNums(int id, int nums);
};

class ManData {
 public:
  std::string Name = Define::Project::OrginManName;
};
