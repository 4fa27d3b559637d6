// The data sheets the server takes its rules from: the same files, row
// records and line rules as the client (game/base/sheets). A sheet file that
// is absent leaves built-in rows in place (with a warning); a line that does
// not decode is an error naming the file and line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/base/sheets/sheets.h"

namespace lantern::server {

using ItemRow = SheetDefine::ItemsData;
using StageRow = SheetDefine::StageData;
using ActionRow = SheetDefine::ActionData;
using HouseLvRow = SheetDefine::HouseLvData;
using DailyGiftRow = SheetDefine::DailyGiftData;
using AlchemyRow = SheetDefine::AlchemyData;

struct Sheets {
  SheetItemsData items;
  SheetStageData stages;
  SheetDailyGiftData daily_gifts;  // pkey: day 1..7
  SheetAlchemyData alchemy;        // pkey: recipe id = product item id
  SheetActionData actions;         // pkey: action (train) id
  SheetHouseLvData house_levels;   // pkey: house level

  // The built-in rows used where no sheet file is given.
  static Sheets Defaults();
};

struct SheetsLoad {
  std::optional<Sheets> sheets;
  std::vector<std::string> warnings;  // one per sheet that fell back to its defaults
  std::string error;                  // empty on success
};

// Reads the sheets from a folder; an empty folder path means defaults for all.
SheetsLoad LoadSheets(const std::string& dir);

}  // namespace lantern::server
