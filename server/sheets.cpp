#include "server/sheets.h"

#include "game/base/sheets/sheet_file.h"

namespace lantern::server {

std::vector<int32_t> Sheets::Materials() const {
  std::vector<int32_t> pool;
  for (const auto& row : items.Rows()) {
    if (row.pkey >= 2011010 && row.pkey < 2012000) pool.push_back(row.pkey);
  }
  return pool;
}

Sheets Sheets::Defaults() {
  Sheets s;
  // The fixed items of the game: e-ticket, energy, coins, Cash, stones, magic
  // chips, cat food; a food, the medicine and the first outfit.
  for (int32_t id : {2019960, 2019970, 2019980, 2019990, 2013010, 2013020, 2010600})
    s.items.Put({.pkey = id});
  s.items.Put({.pkey = 2010110, .IsFood = true, .PointHungry = 30});
  s.items.Put({.pkey = 2010160, .IsFood = true});
  s.items.Put({.pkey = 2020010, .ClothesType = 1});
  // The prologue (free), then the first chapter, each stage opened by the one before.
  int32_t prev = 0;
  for (int32_t id : {1000010, 1000020, 1000030, 1000040, 1000050, 1000060, 1000070, 1001010, 1001020, 1001030,
                     1001040, 1001050}) {
    StageRow stage;
    stage.pkey = id;
    stage.Unlock = prev;
    s.stages.Put(std::move(stage));
    prev = id;
  }
  for (int32_t day = 1; day <= 7; ++day) {
    if (day == 7) {
      s.daily_gifts.Put({.pkey = day, .shop_coin = 50});
    } else {
      s.daily_gifts.Put({.pkey = day, .game_coin = day * 100});
    }
  }
  // A reading action, an outing and a neighbour's special one; house levels
  // 1 to 4 for coins and 5 for magic chips.
  s.actions.Put({.pkey = 6000010,
                 .Type = 1,
                 .ShowType = "read",
                 .Exectimes = 3,
                 .CostSec = 60,
                 .PayCoin = 50,
                 .Hungry = 10,
                 .Tired = 10});
  s.actions.Put({.pkey = 6001010,
                 .Type = 3,
                 .ShowType = "walk",
                 .Exectimes = 2,
                 .CostSec = 300,
                 .PayCoin = 120,
                 .Hungry = 10,
                 .Tired = 10});
  s.actions.Put({.pkey = 6002010,
                 .Type = 4,
                 .ShowType = "light",
                 .Exectimes = 1,
                 .CostSec = 180,
                 .GotCoin = 300,
                 .GotItemID = 2010230,
                 .Hungry = 10,
                 .Tired = 10});
  for (int32_t lv = 1; lv <= 5; ++lv)
    s.house_levels.Put({.pkey = lv, .Coin = lv < 5 ? lv * 1000 : 0, .Item = lv < 5 ? 0 : 25});
  return s;
}

SheetsLoad LoadSheets(const std::string& dir) {
  SheetsLoad out;
  if (dir.empty()) {
    out.sheets = Sheets::Defaults();
    return out;
  }
  Sheets s;
  for (SheetInterface* sheet : std::initializer_list<SheetInterface*>{
           &s.items, &s.stages, &s.daily_gifts, &s.alchemy, &s.actions, &s.house_levels, &s.cat_levels,
           &s.quests, &s.shop_items, &s.packs, &s.player_levels, &s.love_levels}) {
    SheetFileLoad load = LoadSheetFile(dir, *sheet);
    if (load.status == SheetFileLoad::Status::Failed) {
      out.error = load.error;
      return out;
    }
    if (load.status == SheetFileLoad::Status::Missing) {
      out.error = "sheet " + sheet->GetName() + " not found in " + dir;
      return out;
    }
  }
  out.sheets = std::move(s);
  return out;
}

}  // namespace lantern::server
