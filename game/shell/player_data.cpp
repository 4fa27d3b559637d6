/*
 * Keeps story progress, stage states and item counts in memory and writes the tutorial and
 * PreStage marks through to the local store.
 */
#include "game/shell/player_data.h"

#include <algorithm>
#include <cstdint>

#include "game/shell/local_store.h"

// A Tutorial of 0 means not loaded yet. Past Chapter1Stage1 the answer is -1, which is kept in
// memory and not stored.
int Story::GetTutorial() {
  if (Tutorial == 0) Tutorial = LocalStore::GetInt("Tutorial", Define::Project::FirstStageID);
  if (lastStage > Define::Project::Chapter1Stage1) {
    Tutorial = -1;
    return -1;
  }
  return Tutorial;
}

void Story::SetTutorial(int t) {
  Tutorial = t;
  LocalStore::SetInt("Tutorial", t);
}

void Story::SetPreStage(int stage) {
  preStage = stage;
  LocalStore::SetInt("PreStage", stage);
}

void Story::SetLastStage(int chapter, int stage) {
  lastChapter = chapter;
  lastStage = stage;
}

Define::StageStatu PlayerData::GetStageStatu(int id) const {
  auto it = Stages.find(id);
  return it == Stages.end() ? Define::StageStatu::Lock : it->second;
}

int PlayerData::GetItemNums(int id) const {
  auto it = Items.find(id);
  return it == Items.end() ? 0 : it->second;
}

// Without a positive maxnum the earlier cap stays.
void PlayerData::UpdateItemNums(int id, int nums, int maxnum) {
  Items[id] = nums;
  if (maxnum > 0) MaxNums[id] = maxnum;
}

bool PlayerData::IsItemFull(int id) const {
  auto it = Items.find(id);
  if (it == Items.end()) return false;
  auto cap = MaxNums.find(id);
  return it->second >= (cap == MaxNums.end() ? 0 : cap->second);
}

// An item without an entry is ignored. With a cap, gains stop at it and losses at 0: 37 + 500
// under a cap of 120 gives 120. Summing in 64 bits lets the last clamp catch int overflow.
void PlayerData::AddItem(int id, int count) {
  auto it = Items.find(id);
  if (it == Items.end()) return;
  int64_t next = int64_t(it->second) + count;
  auto cap = MaxNums.find(id);
  if (cap != MaxNums.end() && cap->second != 0) {
    if (count > 0) next = std::min<int64_t>(next, cap->second);
    if (count < 0) next = std::max<int64_t>(next, 0);
  }
  next = std::clamp<int64_t>(next, INT32_MIN, INT32_MAX);
  UpdateItemNums(id, int(next));
}
