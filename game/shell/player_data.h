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
  // Sets an item's count to the new total the server sent, and its cap when
  // maxnum is above 0.
  void UpdateItemNums(int id, int nums, int maxnum = -1);

  // ---- countdown state (energy anchor, gift box, lottery, harvests)
  // The moment from which the next energy point is counted.
  lantern::WallTime EnegryTime{};
  // When the six-hour gift box may be opened free.
  lantern::WallTime SixGiftTime{};
  // When the next free lottery draw is due.
  lantern::WallTime GachaTime{};
  // When each harvest (GreenPot, PerplePot, Tree) is ripe.
  std::map<Define::TickerType, lantern::WallTime> HarvestTimes;

  // ---- item caps (energy regeneration stops at the cap)
  // Cap by item id (set through UpdateItemNums); absent or 0 means no cap.
  std::map<int, int> MaxNums;
  // False for an item never received; otherwise its count is at or above its
  // cap (so a held item without a cap counts as full).
  bool IsItemFull(int id) const;
  // Adds `count` to a held item; on a capped item a gain stops at the cap
  // and a loss at 0. An item not held is left alone.
  void AddItem(int id, int count);
};

class ManData {
 public:
  std::string Name = Define::Project::OrginManName;
};
