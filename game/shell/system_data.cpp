/*
 * Copies the server's login, item and stage data into the static player data and tracks how far
 * the main story has come. SaveAllStages passes unlocked stages to CheckStageProgress, which does
 * not move the furthest stage back, so the order of the list does not matter.
 */
#include "game/shell/system_data.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"

LANTERN_REGISTER(SystemData) {}

void SystemData::LoadData() {}

void SystemData::SaveLoginData(const PacketDefine::LoginData& login) {
  PlayerData.DailyBonus = login.daily_bonus;
  PlayerData.CatLv = login.cat_level;
  PlayerData.IsSuicide = login.is_suicide;
}

void SystemData::SaveAllItems(const std::vector<PacketDefine::ItemEntry>& items) {
  for (auto& it : items) {
    if (it.item_id == Define::AssignItem::Energy || it.item_id == Define::AssignItem::Coin ||
        it.item_id == Define::AssignItem::Cash)
      continue;
    PlayerData.UpdateItemNums(it.item_id, it.nums);
  }
}

void SystemData::SaveAllStages(const std::vector<PacketDefine::StageEntry>& stages) {
  for (auto& s : stages) {
    if (s.status <= 0) continue;
    PlayerData.Stages[s.stage_id] = static_cast<Define::StageStatu>(s.status);
    if (s.status == int(Define::StageStatu::UnLock)) CheckStageProgress(s.stage_id);
  }
  lantern::Log::Info("_目前主線進度: Chapter." + std::to_string(PlayerData.myStory.lastChapter) + " Stage." +
                     std::to_string(PlayerData.myStory.lastStage));
}

void SystemData::CheckStageProgress(int id) {
  Story& story = PlayerData.myStory;
  // The chapter comes from the thousands of the id: 1002005 gives 1002 * 10 - 10000 = 20, added to
  // FirstChapterID. Ids whose last three digits exceed 100 do not count as progress.
  if (id > Define::Project::FirstStageID && id >= story.lastStage && id <= 1200999 && id % 1000 <= 100) {
    story.SetLastStage(Define::Project::FirstChapterID + (id / 1000) * 10 - 10000, id);
  }
}
