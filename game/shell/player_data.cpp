#include "game/shell/player_data.h"

#include "game/shell/local_store.h"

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

void PlayerData::UpdateItemNums(int id, int nums) { Items[id] = nums; }
