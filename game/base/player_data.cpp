/*
 * Applies server replies to the client's player record and answers questions about it. Changes of
 * item and currency counts pass through UpdateItemNums, which stores the count and then announces
 * it; AddItem works out a new count first and hands it on. The login profile fills the plain
 * fields directly and sends its currencies the same way. The camp, level and experience setters
 * store before they raise their event, so a listener reads the new value.
 */
#include "game/base/player_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/log/log.h"
#include "game/base/data_events.h"
#include "game/base/date_text.h"

namespace {

// A profile date-time (universal time, as every reply's); an empty or
// unreadable text leaves `out` as it was.
template <class T>
void ParseInto(const std::string& text, const char* key, T& out) {
  if (text.empty()) return;
  if (auto t = ParseReplyDateTime(text)) {
    // T is either a plain time or an optional one, such as SuicideTime; the assignment fits both.
    out = *t;
  } else {
    lantern::Log::Warning(std::string("Profile ") + key + " is not a date-time: \"" + text + "\"");
  }
}

}  // namespace

void PlayerData::UpdateItemNums(int itemid, int nums, int maxnum) {
  ::Items* item = Items.Find(itemid);
  if (!item) {
    ::Items fresh;
    // FindRow may not be set; data then stays empty, and ListBy logs the item and leaves it out.
    if (::Items::FindRow) fresh.data = ::Items::FindRow(itemid);
    item = &Items.Add(itemid, std::move(fresh));
  }
  item->Nums = nums;
  if (maxnum > 0) item->MaxNums = maxnum;
  DataEvents::ItemChanged.Invoke(itemid);
}

void PlayerData::UpdateItemTotalList(const std::vector<PacketDefine::ItemTotal>& items) {
  for (const auto& it : items) UpdateItemNums(it.item_id, it.total_nums, -1);
}

void PlayerData::AddItem(int itemid, int count) {
  // An item not yet in the table starts from 0 and gets its entry, so that a
  // lottery prize or an alchemy product the server has not listed yet shows.
  const ::Items* item = Items.Find(itemid);
  int64_t held = item ? item->Nums : 0;
  int64_t next = held + count;
  // A cap of 0 means none. With 8 held and a cap of 10, adding 5 gives 10; with 15 held, adding 1
  // leaves 15, because the larger of cap and held count wins.
  if (item && item->MaxNums != 0) {
    // A gain never lowers a count that is already above the cap.
    if (count > 0 && next > item->MaxNums) next = std::max<int64_t>(item->MaxNums, held);
    if (count < 0 && next < 0) next = 0;
  }
  // The sum is formed in 64 bits so that it can be cut to the int range here instead of
  // overflowing: 2147483000 + 2000 becomes 2147483647.
  next = std::clamp<int64_t>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  UpdateItemNums(itemid, int(next), -1);
}

int PlayerData::GetItemNums(int itemid) const {
  const ::Items* item = Items.Find(itemid);
  return item ? item->Nums : 0;
}

const ::Items* PlayerData::GetItem(int itemid) const {
  return Items.Find(itemid);
}

bool PlayerData::IsItemFull(int itemid) const {
  const ::Items* item = Items.Find(itemid);
  return item && item->Nums >= item->MaxNums;
}

std::vector<int> PlayerData::ListBy(bool ItemRow::*flag, const char* what) const {
  std::vector<int> out;
  for (const auto& [id, item] : Items) {
    if (!item.data) {
      lantern::Log::Info(std::string("Get ") + what + " Item ID:" + std::to_string(id) + " Data Null");
      continue;
    }
    if ((*item.data).*flag) out.push_back(id);
  }
  return out;
}

std::vector<int> PlayerData::GetFoodList() const {
  return ListBy(&ItemRow::IsFood, "Food");
}
std::vector<int> PlayerData::GetGiftList() const {
  return ListBy(&ItemRow::IsGift, "Gift");
}

void PlayerData::UpdatePlayerDataByLogin(const PacketDefine::PacketPlayer& p) {
  ID = p.id;
  PlayerName = p.playername;
  // Level, Exp and CampIndex are written directly, so a login raises no level or camp event, only
  // the item events at the end.
  Level = p.level;
  Exp = p.exp;
  Days = p.days;
  CampIndex = p.campindex;
  Status = p.status;
  TrashNum = p.trash_num;
  HouseLv = p.house_lv;
  IsSuicide = p.is_suicide;
  ParseInto(p.energy_time, "energy_time", EnergyTime);
  ParseInto(p.created_at, "created_at", Created_At);
  ParseInto(p.updated_at, "updated_at", Updated_At);
  ParseInto(p.suicide_time, "suicide_time", SuicideTime);
  // On an empty table these four calls also set the table order: Coin, Cash, Energy, ETicket.
  UpdateItemNums(Define::AssignItem::Coin, p.game_coin, -1);
  UpdateItemNums(Define::AssignItem::Cash, p.shop_coin, -1);
  UpdateItemNums(Define::AssignItem::Energy, p.energy, p.energy_upper_bound);
  UpdateItemNums(Define::AssignItem::ETicket, p.energy_ticket, -1);
}

void PlayerData::SetCampIndex(int value) {
  CampIndex = value;
  DataEvents::CampChanged.Invoke();
}

void PlayerData::SetLevel(int value) {
  Level = value;
  DataEvents::LevelChanged.Invoke();
}

void PlayerData::SetExp(int value) {
  Exp = value;
  DataEvents::LevelChanged.Invoke();
}

void PlayerData::AddTrash(int value) {
  TrashNum = int(std::clamp<int64_t>(int64_t(TrashNum) + value, 0, std::numeric_limits<int>::max()));
}

bool PlayerData::IsPackShow(int id) const {
  // Until the server's list arrives no pack shows, since it is not known which ones to hide.
  if (!HidePacks) return false;
  return std::find(HidePacks->begin(), HidePacks->end(), id) == HidePacks->end();
}

Define::StageStatu PlayerData::GetStageStatu(int id) const {
  auto it = Stages.find(id);
  return it == Stages.end() ? Define::StageStatu::Lock : it->second;
}

std::string PlayerData::GetManSpriteName() const {
  return myStory.lastStage < 1002010 ? "role3_1" : "role3_0";
}
