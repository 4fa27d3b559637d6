// The data sheets the server takes its rules from (the same files the client
// loads: one JSON object per line, keyed by "pkey"). Only the fields the
// server uses are decoded. A sheet file that is absent leaves built-in
// defaults in place (with a warning); a line that is not a JSON object is an
// error naming the file and line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lantern::server {

template <typename Row>
class SheetTable {
 public:
  // Adds or replaces a row; a replaced row keeps its place in file order.
  void Put(const Row& row) {
    auto [it, added] = index_.try_emplace(row.pkey, rows_.size());
    if (added) {
      rows_.push_back(row);
    } else {
      rows_[it->second] = row;
    }
  }
  const Row* Get(int32_t pkey) const {
    auto it = index_.find(pkey);
    return it == index_.end() ? nullptr : &rows_[it->second];
  }
  const std::vector<Row>& Rows() const { return rows_; }  // file order
  size_t Count() const { return rows_.size(); }
  void Clear() {
    rows_.clear();
    index_.clear();
  }

 private:
  std::vector<Row> rows_;
  std::unordered_map<int32_t, size_t> index_;
};

struct ItemRow {  // ItemsData.json
  int32_t pkey = 0;
  bool IsFood = false;
  bool IsGift = false;
  int32_t ClothesType = 0;
  int32_t PointGood = 0;
  int32_t PointHungry = 0;
};

struct StageRow {  // StageData.json
  int32_t pkey = 0;
  int32_t Unlock = 0;  // the stage whose completion unlocks this one; 0: open from the start
  int32_t Item_01 = 0, ItemCount_01 = 0;
  int32_t Item_02 = 0, ItemCount_02 = 0;
  int32_t Item_03 = 0, ItemCount_03 = 0;
};

struct DailyGiftRow {  // DailyGiftData.json
  int32_t pkey = 0;    // day 1..7
  int32_t game_coin = 0;
  int32_t shop_coin = 0;
  int32_t Item_01 = 0;
  int32_t ItemCount_01 = 0;
};

struct AlchemyRow {  // AlchemyData.json
  int32_t pkey = 0;  // recipe id = product item id
  int32_t Item_01 = 0, ItemCount_01 = 0;
  int32_t Item_02 = 0, ItemCount_02 = 0;
  int32_t Item_03 = 0, ItemCount_03 = 0;
  int32_t Quantity = 0;
  int32_t Cost_Energy = 0;
  int32_t Cost_Coin = 0;
  int32_t Cost_Sec = 0;
  int32_t Unlock_Stage = 0;
};

struct Sheets {
  SheetTable<ItemRow> items;
  SheetTable<StageRow> stages;
  SheetTable<DailyGiftRow> daily_gifts;
  SheetTable<AlchemyRow> alchemy;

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
