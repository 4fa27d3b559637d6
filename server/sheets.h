// The data sheets the server takes its rules from: the same files, row
// records and line rules as the client (game/base/sheets). Every sheet the
// rules read must be in the content folder: a missing one is an error at
// start naming the file, as is a line that does not decode. Only an
// in-process server given no folder at all (the fuzz target) runs on the
// built-in rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/base/sheets/sheets.h"

namespace lantern::server {

using ItemRow = SheetDefine::ItemsData;
using StageRow = SheetDefine::StageData;
using DailyGiftRow = SheetDefine::DailyGiftData;
using AlchemyRow = SheetDefine::AlchemyData;
using ActionRow = SheetDefine::ActionData;
using HouseLvRow = SheetDefine::HouseLvData;
using QuestRow = SheetDefine::QuestData;

struct Sheets {
  SheetItemsData items;
  SheetStageData stages;
  SheetDailyGiftData daily_gifts;  // pkey: day 1..7
  SheetAlchemyData alchemy;        // pkey: recipe id = product item id
  SheetActionData actions;
  SheetHouseLvData house_levels;
  SheetCatLvData cat_levels;
  SheetQuestData quests;
  SheetWitchShopData shop_items;
  SheetShopPackData packs;
  SheetPlayerLevelData player_levels;
  SheetLoveLevelData love_levels;

  // The built-in rows of a server given no content folder.
  static Sheets Defaults();
  // The materials of the item sheet (ids 2011010 to 2011999), what harvests
  // and the man's outings may bring home.
  std::vector<int32_t> Materials() const;
};

struct SheetsLoad {
  std::optional<Sheets> sheets;
  std::string error;  // empty on success
};

// Reads every sheet from a folder; an empty folder path means the built-in
// rows.
SheetsLoad LoadSheets(const std::string& dir);

}  // namespace lantern::server
