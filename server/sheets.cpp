#include "server/sheets.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>

#include "engine/assets/read_file.h"
#include "engine/json/value.h"

namespace lantern::server {

namespace {

int32_t Int32(const json::Value& row, std::string_view key) {
  int64_t v = row[key].AsInt(0);
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

ItemRow DecodeItem(const json::Value& v) {
  return {Int32(v, "pkey"),        v["IsFood"].AsBool(),  v["IsGift"].AsBool(),
          Int32(v, "ClothesType"), Int32(v, "PointGood"), Int32(v, "PointHungry")};
}

StageRow DecodeStage(const json::Value& v) {
  return {Int32(v, "pkey"),    Int32(v, "Unlock"),       Int32(v, "Item_01"), Int32(v, "ItemCount_01"),
          Int32(v, "Item_02"), Int32(v, "ItemCount_02"), Int32(v, "Item_03"), Int32(v, "ItemCount_03")};
}

DailyGiftRow DecodeDailyGift(const json::Value& v) {
  return {Int32(v, "pkey"), Int32(v, "game_coin"), Int32(v, "shop_coin"), Int32(v, "Item_01"),
          Int32(v, "ItemCount_01")};
}

AlchemyRow DecodeAlchemy(const json::Value& v) {
  return {Int32(v, "pkey"),         Int32(v, "Item_01"),      Int32(v, "ItemCount_01"),
          Int32(v, "Item_02"),      Int32(v, "ItemCount_02"), Int32(v, "Item_03"),
          Int32(v, "ItemCount_03"), Int32(v, "Quantity"),     Int32(v, "Cost_Energy"),
          Int32(v, "Cost_Coin"),    Int32(v, "Cost_Sec"),     Int32(v, "Unlock_Stage")};
}

// Fills a table from a sheet file when it exists. Lines are split at line
// feeds and empty pieces dropped, as the client does; every other piece must
// be a JSON object.
template <typename Row, typename Decode>
bool LoadOne(const std::filesystem::path& dir, const char* file, SheetTable<Row>& table, Decode decode,
             SheetsLoad& out) {
  std::filesystem::path path = dir / file;
  std::error_code ec;
  if (dir.empty() || !std::filesystem::is_regular_file(path, ec)) {
    out.warnings.push_back(std::string("sheet ") + file + " not found; using built-in rows");
    return true;
  }
  std::string text;
  if (!ReadWholeFile(path, text)) {
    out.error = std::string("cannot read ") + path.string();
    return false;
  }
  table.Clear();
  size_t pos = 0, line_no = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string_view line(text.data() + pos, nl - pos);
    pos = nl + 1;
    ++line_no;
    if (line.empty()) continue;
    json::ParseResult r = json::Parse(line);
    if (!r.ok() || !r.value->IsObject()) {
      out.error = std::string(file) + " line " + std::to_string(line_no) + ": not a JSON object";
      return false;
    }
    table.Put(decode(*r.value));
  }
  return true;
}

}  // namespace

Sheets Sheets::Defaults() {
  Sheets s;
  // The fixed items of the game: e-ticket, energy, coins, Cash, stones, magic
  // chips, cat food; a food, the medicine and the first outfit.
  for (int32_t id : {2019960, 2019970, 2019980, 2019990, 2013010, 2013020, 2010600}) s.items.Put({id});
  s.items.Put({2010110, true, false, 0, 0, 30});
  s.items.Put({2010160, true, false, 0, 0, 0});
  s.items.Put({2020010, false, false, 1, 0, 0});
  // The prologue (free), then the first chapter, each stage opened by the one before.
  int32_t prev = 0;
  for (int32_t id : {1000010, 1000020, 1000030, 1000040, 1000050, 1000060, 1000070, 1001010, 1001020, 1001030,
                     1001040, 1001050}) {
    s.stages.Put({id, prev});
    prev = id;
  }
  for (int32_t day = 1; day <= 7; ++day) {
    DailyGiftRow row{day, day * 100, 0, 0, 0};
    if (day == 7) row = {day, 0, 50, 0, 0};
    s.daily_gifts.Put(row);
  }
  return s;
}

SheetsLoad LoadSheets(const std::string& dir) {
  SheetsLoad out;
  Sheets s = Sheets::Defaults();
  std::filesystem::path d(dir);
  bool ok = LoadOne(d, "ItemsData.json", s.items, DecodeItem, out) &&
            LoadOne(d, "StageData.json", s.stages, DecodeStage, out) &&
            LoadOne(d, "DailyGiftData.json", s.daily_gifts, DecodeDailyGift, out) &&
            LoadOne(d, "AlchemyData.json", s.alchemy, DecodeAlchemy, out);
  if (ok) out.sheets = std::move(s);
  return out;
}

}  // namespace lantern::server
