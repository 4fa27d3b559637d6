// The client's copy of what the server says the player owns and has done:
// profile, currencies and items, story progress, the end times of the
// shell's timers and a few flags. Filled from the login reply and changed by
// later replies; never saved as a whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/clock.h"
#include "game/base/define.h"
#include "game/base/items.h"
#include "game/base/man_data.h"
#include "game/base/packet_define.h"
#include "game/base/story.h"

class PlayerData {
 public:
  int ID = 0;
  int UID = 0;
  std::string PlayerName;
  int Level = 0;
  int Exp = 0;
  int Days = 0;
  int DailyBonus = -1;  // today's entry of the daily gift cycle; -1: none to show
  lantern::WallTime EnergyTime{};
  int CampIndex = 0;
  int Status = 0;
  lantern::WallTime Created_At{}, Updated_At{};
  lantern::WallTime EnegryTime{};   // from when the next energy point counts
  lantern::WallTime SixGiftTime{};  // when the six-hour gift box opens
  lantern::WallTime GachaTime{};    // when the next free lottery draw is due
  int TrashNum = 0;
  int CatLv = 1;
  int HouseLv = 0;
  int ActionID = 0;  // the man's running timed action; 0 or less: none
  lantern::WallTime ActionEndTime{};
  bool IsSuicide = false;
  std::optional<lantern::WallTime> SuicideTime;  // none until the profile names one
  std::optional<std::vector<int>> HidePacks;     // none until the server lists them
  Story myStory;
  std::map<Define::TickerType, lantern::WallTime> HarvestTimes;
  std::map<int, Define::StageStatu> Stages;  // a stage not in the map is Lock
  ItemTable Items;

  // ---- item table: every change of a count goes through UpdateItemNums
  // Sets the count (adding the entry when the item is new) and, when maxnum
  // is above 0, the cap; then raises the item's update event.
  void UpdateItemNums(int itemid, int nums, int maxnum = -1);
  void UpdateItemTotalList(const std::vector<PacketDefine::ItemTotal>& items);
  // Adds a difference. On a capped item a gain stops at the cap and a loss at
  // 0; an uncapped item takes the sum as it is, negative included.
  void AddItem(int itemid, int count);
  int GetItemNums(int itemid) const;
  const ::Items* GetItem(int itemid) const;
  bool IsItemEnough(int itemid, int num) const { return GetItemNums(itemid) >= num; }
  // False for an item never received; a held item without a cap is full.
  bool IsItemFull(int itemid) const;
  // Ids of the food / gift items in table order, counts of 0 included.
  std::vector<int> GetFoodList() const;
  std::vector<int> GetGiftList() const;

  // ---- profile and progress
  void UpdatePlayerDataByLogin(const PacketDefine::PacketPlayer& profile);
  void SetCampIndex(int value);
  // The light and dark shares in percent (integer steps).
  double GetCampLight() const { return double((int64_t(CampIndex) + 5000) / 100); }
  double GetCampDark() const { return double((5000 - int64_t(CampIndex)) / 100); }
  void SetLevel(int value);
  // A change of experience raises the level event too: whoever shows the
  // level shows the way to the next one.
  void SetExp(int value);
  void AddExp(int value) { SetExp(int(std::clamp<int64_t>(int64_t(Exp) + value, 0, INT32_MAX))); }
  // Never below 0.
  void AddTrash(int value);
  bool IsPackShow(int id) const;
  Define::StageStatu GetStageStatu(int id) const;
  // The man's picture in the action panel, by the story reached.
  std::string GetManSpriteName() const;

 private:
  std::vector<int> ListBy(bool ItemRow::*flag, const char* what) const;
};
