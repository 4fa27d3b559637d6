// Reply records: every reply of the game server is one JSON object read into
// one of these records, whose member names are the JSON keys. Records that
// derive from BaseMsg carry the reply head (error_code, error_msg,
// rnd_code); the others are nested objects. Times named ..._time_left,
// left_time, ..._time, next_time or ..._countdown are seconds from the moment
// the reply is handled; counts are new totals.
//
// Defaults other than 0 / false / empty stand for "none" where a missing key
// must not read as a real value: shop_coin of ManStatu (-1: Cash untouched),
// link_code (-1: no link code), train_time_left (-1: no running action),
// next_refresh_man_status_time (-1: no further check), daily_bonus (-1: no
// daily gift) and cat_level (1, the first level).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/record.h"
#include "engine/log/log.h"

namespace PacketDefine {

using int32 = int32_t;

// Success is the exact text "200". A reply that sends the number 200 passes too, because decoding
// turns a number into text for a text member. The default is empty, so a record from an unreadable
// body answers false, and one check covers both cases.
struct BaseMsg {
  std::string error_code;
  std::string error_msg;
  int32 rnd_code = 0;
  bool ok() const { return error_code == "200"; }
};
// The list is what binds members to keys. A member added to a record but left out of its list is
// not read from the reply and stays at its default, so the struct and the list have to change
// together.
LANTERN_JSON_FIELDS(BaseMsg, error_code, error_msg, rnd_code)

// ---- nested records shared by several replies

struct ItemTotal {
  // total_nums replaces the held count: UpdateItemTotalList passes it to UpdateItemNums as it is.
  // Holding 3 and receiving 5 leaves 5, not 8.
  int32 item_id = 0, total_nums = 0;
};
LANTERN_JSON_FIELDS(ItemTotal, item_id, total_nums)

struct CatItems {
  int32 item_nums = 0;
  int32 item_01 = 0, item_02 = 0, item_03 = 0, item_04 = 0, item_05 = 0;
  float cat_next_time = 0;
  bool can_level_up = false;
  float ask_level_up_time = 0;
  int32 hungry_pt = 0;
};
LANTERN_JSON_FIELDS(CatItems, item_nums, item_01, item_02, item_03, item_04, item_05, cat_next_time,
                    can_level_up, ask_level_up_time, hungry_pt)

struct WorkStatu : BaseMsg {
  // The record plays two parts: LoginData nests it as work, and WorkReward derives from it.
  // Nested, it still has a head of its own, so its error_code is separate from that of the reply
  // around it.
  int32 left_time = 0;
  int32 status = 0;  // 0 offered, 1 accepted, 2 or more / negative: no quest
  int32 work_id = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(WorkStatu, BaseMsg, left_time, status, work_id)

// ---- login and account

struct PacketPlayer {
  int32 id = 0, uid = 0;
  std::string playername;
  int32 level = 0, exp = 0, days = 0;
  // At login the upper bound becomes the cap of the Energy item. A bound of 0, the default, leaves
  // the cap as it was, since UpdateItemNums takes only values above 0 for a cap.
  int32 energy = 0, energy_upper_bound = 0;
  // Dates stay as text in the record. UpdatePlayerDataByLogin parses them later, and an empty text
  // leaves the player's date as it was.
  std::string energy_time;
  // Unlike in ManStatu, 0 is a real total here: login writes both coin counts into the item table
  // without looking for a "none" value.
  int32 shop_coin = 0, game_coin = 0, campindex = 0;
  std::string manname;
  int32 rest_status = 0, good_pt = 0, hungry_pt = 0, tired_pt = 0;
  int32 int_pt = 0, power_pt = 0, dex_pt = 0, moral_pt = 0, charming_pt = 0;
  int32 man_clothes1 = 0, man_clothes2 = 0, man_clothes3 = 0;
  int32 status = 0;
  std::string created_at, updated_at;
  bool is_suicide = false;
  std::string suicide_time;
  int32 trash_num = 0, house_lv = 0, energy_ticket = 0;
};
LANTERN_JSON_FIELDS(PacketPlayer, id, uid, playername, level, exp, days, energy, energy_upper_bound,
                    energy_time, shop_coin, game_coin, campindex, manname, rest_status, good_pt, hungry_pt,
                    tired_pt, int_pt, power_pt, dex_pt, moral_pt, charming_pt, man_clothes1, man_clothes2,
                    man_clothes3, status, created_at, updated_at, is_suicide, suicide_time, trash_num,
                    house_lv, energy_ticket)

struct LoginData : BaseMsg {
  int32 link_code = -1;
  int32 available = 0;
  int32 daily_bonus = -1;
  float six_hour_bonus = 0;
  // UpdatePlayerDataByLogin takes only this part. The timers, cat, work and notices around it must
  // be applied separately by whoever handles the login.
  PacketPlayer user_profile;
  int32 current_time = 0;
  float energy_time_left = 0;
  std::vector<std::string> notices;
  int32 cat_level = 1;
  CatItems cat_items;
  WorkStatu work;
  float trash_time_left = 0;
  float gacha_status = 0;
  int32 train_id = 0;
  // The id alone does not show a running action. {"train_id":5001} without a time leaves -1 here,
  // and that is what marks it as not running.
  float train_time_left = -1;
  int32 man_status = 0;
  float next_refresh_man_status_time = -1;
  float greenpot_time_left = 0, purplepot_time_left = 0, treeladder_time_left = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(LoginData, BaseMsg, link_code, available, daily_bonus, six_hour_bonus,
                              user_profile, current_time, energy_time_left, notices, cat_level, cat_items,
                              work, trash_time_left, gacha_status, train_id, train_time_left, man_status,
                              next_refresh_man_status_time, greenpot_time_left, purplepot_time_left,
                              treeladder_time_left)

struct DelAccount : BaseMsg {
  float died_left_time = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(DelAccount, BaseMsg, died_left_time)

// ---- items and stages

struct Item {
  // Here the count's key is nums, while ItemTotal uses total_nums. The records look alike but
  // cannot stand in for each other, because a key that is not declared is ignored.
  int32 item_id = 0, nums = 0;
};
LANTERN_JSON_FIELDS(Item, item_id, nums)
struct AllItem : BaseMsg {
  // The list keeps the length the server sent. An element that is null or a bare number becomes a
  // default Item, so one good element followed by null and 7 gives three entries, two of them with
  // item_id 0.
  std::vector<Item> items;
};
LANTERN_JSON_FIELDS_WITH_BASE(AllItem, BaseMsg, items)

struct Stage {
  int32 stage_id = 0, status = 0;
};
LANTERN_JSON_FIELDS(Stage, stage_id, status)
struct AllStage : BaseMsg {
  std::vector<Stage> stages;
};
LANTERN_JSON_FIELDS_WITH_BASE(AllStage, BaseMsg, stages)

struct FinishItem {
  int32 item_01 = 0, item_01_nums = 0, item_02 = 0, item_02_nums = 0, item_03 = 0, item_03_nums = 0;
};
LANTERN_JSON_FIELDS(FinishItem, item_01, item_01_nums, item_02, item_02_nums, item_03, item_03_nums)
struct FinishStage : BaseMsg {
  FinishItem action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(FinishStage, BaseMsg, action_result)

// ---- house, man and actions

struct HouseLvUp : BaseMsg {
  // The digits belong to the key. Renaming item_2013020 would cut it off from the reply, and it
  // would stay 0.
  int32 house_lv = 0, game_coin = 0, item_2013020 = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(HouseLvUp, BaseMsg, house_lv, game_coin, item_2013020)

struct GetHouseItem : BaseMsg {
  int32 item_id = 0, item_num = 0, item_total_num = 0;
  float greenpot_time_left = 0, purplepot_time_left = 0, treeladder_time_left = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(GetHouseItem, BaseMsg, item_id, item_num, item_total_num, greenpot_time_left,
                              purplepot_time_left, treeladder_time_left)

struct Action {
  int32 train_id = 0, left_times = 0;
};
LANTERN_JSON_FIELDS(Action, train_id, left_times)
struct CheckAction : BaseMsg {
  std::vector<Action> train_list;
};
LANTERN_JSON_FIELDS_WITH_BASE(CheckAction, BaseMsg, train_list)

struct StartAction : BaseMsg {
  // A double, so a fraction of a second survives. StartAlchemy declares its left_time as int32,
  // where 300 is read but 12.5 is ignored and leaves 0.
  double left_time = 0;
  int32 game_coin = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(StartAction, BaseMsg, left_time, game_coin)

struct ManStatu {
  // These are resulting values, not differences: ManData stores an int_pt of 9 as 9.
  int32 int_pt = 0, power_pt = 0, dex_pt = 0, moral_pt = 0, charming_pt = 0, hungry_pt = 0, tired_pt = 0;
  int32 game_coin = 0;
  int32 shop_coin = -1;  // 0 or more: the new Cash total (the action was finished early)
  int32 got_item_total_num = 0;
};
LANTERN_JSON_FIELDS(ManStatu, int_pt, power_pt, dex_pt, moral_pt, charming_pt, hungry_pt, tired_pt, game_coin,
                    shop_coin, got_item_total_num)

struct FinishAction : BaseMsg {
  int32 chg_int_pt = 0, chg_power_pt = 0, chg_dex_pt = 0, chg_moral_pt = 0, chg_charming_pt = 0;
  int32 chg_hungry_pt = 0, chg_tired_pt = 0;
  int32 got_item = 0, got_item_num = 0, got_game_coin = 0;
  // If the reply has no action_result, the nested record still exists with its defaults. Its
  // shop_coin is then -1, so Cash is left alone rather than set to 0.
  ManStatu action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(FinishAction, BaseMsg, chg_int_pt, chg_power_pt, chg_dex_pt, chg_moral_pt,
                              chg_charming_pt, chg_hungry_pt, chg_tired_pt, got_item, got_item_num,
                              got_game_coin, action_result)

struct NpcAction : BaseMsg {
  int32 train_id = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(NpcAction, BaseMsg, train_id)

struct ManSleep : BaseMsg {
  int32 rest_status = 0, tired_pt = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(ManSleep, BaseMsg, rest_status, tired_pt)

struct ManState : BaseMsg {
  int32 man_status = 0, tired_pt = 0, hungry_pt = 0;
  float next_refresh_man_status_time = -1;
  int32 game_coin = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(ManState, BaseMsg, man_status, tired_pt, hungry_pt,
                              next_refresh_man_status_time, game_coin)

struct ManGift : BaseMsg {
  int32 item_num = 0, good_pt = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(ManGift, BaseMsg, item_num, good_pt)

struct ManFood : BaseMsg {
  int32 item_num = 0, hungry_pt = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(ManFood, BaseMsg, item_num, hungry_pt)

struct GetClothesList : BaseMsg {
  // Elements of the wrong kind turn into 0 and keep their place: [1,"2",3.5,4] reads as 1, 0, 0,
  // 4.
  std::vector<int32> items;
};
LANTERN_JSON_FIELDS_WITH_BASE(GetClothesList, BaseMsg, items)

struct WearClothes : BaseMsg {
  // The position carries meaning: ManData::SetWear puts clothes_2 into iHead, so the three values
  // must not be reordered or packed together.
  int32 clothes_1 = 0, clothes_2 = 0, clothes_3 = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(WearClothes, BaseMsg, clothes_1, clothes_2, clothes_3)

// ---- cats and trash

struct CheckCatItems : BaseMsg {
  CatItems cat_items;
};
LANTERN_JSON_FIELDS_WITH_BASE(CheckCatItems, BaseMsg, cat_items)

struct GetCatItems : BaseMsg {
  CatItems cat_items;
  std::vector<ItemTotal> action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(GetCatItems, BaseMsg, cat_items, action_result)

struct PayCatLevelUp : BaseMsg {
  int32 level = 0, game_coin = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(PayCatLevelUp, BaseMsg, level, game_coin)

struct TrashResult {
  int32 game_coin = 0, item_id = 0, total_nums = 0;
};
LANTERN_JSON_FIELDS(TrashResult, game_coin, item_id, total_nums)
struct GetTrash : BaseMsg {
  // game_coin and item_id occur here and again inside action_result; they are read by level, so
  // the inner pair does not overwrite the outer one. trash_time_left takes whole seconds here but
  // is a float in LoginData.
  int32 game_coin = 0, item_id = 0, trash_num = 0, trash_time_left = 0;
  TrashResult action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(GetTrash, BaseMsg, game_coin, item_id, trash_num, trash_time_left,
                              action_result)

struct CheckTrash : BaseMsg {
  int32 trash_num = 0, trash_time_left = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(CheckTrash, BaseMsg, trash_num, trash_time_left)

// ---- economy features

struct GetAlchemyList : BaseMsg {
  std::vector<int32> item_ids;
};
LANTERN_JSON_FIELDS_WITH_BASE(GetAlchemyList, BaseMsg, item_ids)

struct CheckAlchemy : BaseMsg {
  double left_time = 0;
  int32 status = 0, item_id = 0, item_quantity = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(CheckAlchemy, BaseMsg, left_time, status, item_id, item_quantity)

struct StartAlchemy : BaseMsg {
  int32 left_time = 0, game_coin = 0, energy = 0;
  float energy_time_left = 0;
  std::vector<ItemTotal> action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(StartAlchemy, BaseMsg, left_time, game_coin, energy, energy_time_left,
                              action_result)

struct FinishAlchemy : BaseMsg {
  int32 level = 0;
  bool is_level_up = false;
  int32 exp = 0, item_id = 0, item_quantity = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(FinishAlchemy, BaseMsg, level, is_level_up, exp, item_id, item_quantity)

struct GachaResult {
  int32 game_coin = 0, shop_coin = 0;
};
LANTERN_JSON_FIELDS(GachaResult, game_coin, shop_coin)
struct Gacha {
  // One draw of the ten-draw reply. GachaOnce carries the same four members at its own top level
  // instead of nesting this type.
  int32 game_coin = 0, shop_coin = 0, item_id = 0, quantity = 0;
};
LANTERN_JSON_FIELDS(Gacha, game_coin, shop_coin, item_id, quantity)
struct GachaOnce : BaseMsg {
  int32 next_time = 0, game_coin = 0, shop_coin = 0, item_id = 0, quantity = 0;
  GachaResult action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(GachaOnce, BaseMsg, next_time, game_coin, shop_coin, item_id, quantity,
                              action_result)
struct GachaTen : BaseMsg {
  std::vector<Gacha> gachas;
  GachaResult action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(GachaTen, BaseMsg, gachas, action_result)

struct GiftItem {
  int32 login_gift_id = 0, game_coin = 0, shop_coin = 0, item_id = 0, item_quantity = 0;
};
LANTERN_JSON_FIELDS(GiftItem, login_gift_id, game_coin, shop_coin, item_id, item_quantity)
struct GiftResult {
  int32 game_coin = 0, shop_coin = 0;
  std::vector<ItemTotal> got_items;
};
LANTERN_JSON_FIELDS(GiftResult, game_coin, shop_coin, got_items)
struct Gift : BaseMsg {
  double six_hour_bonus_time = 0;
  std::vector<GiftItem> six_hour_gift_list;
  GiftResult action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(Gift, BaseMsg, six_hour_bonus_time, six_hour_gift_list, action_result)

struct WorkReward : WorkStatu {
  int32 game_coin = 0, item_2013010 = 0, prize03 = 0, prize03_num = 0, campindex = 0;
};
// The named base must be WorkStatu, not BaseMsg. It brings in the work keys together with the
// head; with BaseMsg, left_time, status and work_id would not be read.
LANTERN_JSON_FIELDS_WITH_BASE(WorkReward, WorkStatu, game_coin, item_2013010, prize03, prize03_num, campindex)

struct GetSroreItems : BaseMsg {
  std::vector<int32> store_items;
};
LANTERN_JSON_FIELDS_WITH_BASE(GetSroreItems, BaseMsg, store_items)

struct BuyCoinMaterial : BaseMsg {
  int32 game_coin = 0, shop_coin = 0, item_id = 0, item_num = 0;
};
LANTERN_JSON_FIELDS_WITH_BASE(BuyCoinMaterial, BaseMsg, game_coin, shop_coin, item_id, item_num)

struct BuyCashEnegryResult {
  int32 energy = 0, shop_coin = 0;
  float energy_time_countdown = 0;
};
LANTERN_JSON_FIELDS(BuyCashEnegryResult, energy, shop_coin, energy_time_countdown)
struct BuyCashEnegry : BaseMsg {
  // The new totals sit one level down. A body that cannot be read also gives an action_result,
  // filled with zeros, so ok() has to be checked before the totals are stored.
  BuyCashEnegryResult action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(BuyCashEnegry, BaseMsg, action_result)

struct BuyTicketEnegryResult {
  int32 energy = 0, energy_ticket = 0;
  float energy_time_countdown = 0;
};
LANTERN_JSON_FIELDS(BuyTicketEnegryResult, energy, energy_ticket, energy_time_countdown)
struct BuyTicketEnegry : BaseMsg {
  BuyTicketEnegryResult action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(BuyTicketEnegry, BaseMsg, action_result)

struct BuyPackResult {
  int32 game_coin = 0, shop_coin = 0, item_1_id = 0, item_1_total = 0, item_2_id = 0, item_2_total = 0;
};
LANTERN_JSON_FIELDS(BuyPackResult, game_coin, shop_coin, item_1_id, item_1_total, item_2_id, item_2_total)
struct BuyPack : BaseMsg {
  BuyPackResult action_result;
};
LANTERN_JSON_FIELDS_WITH_BASE(BuyPack, BaseMsg, action_result)

// Reply to "getpack".
struct GetPack : BaseMsg {
  std::vector<int32> pack_ids;
};
LANTERN_JSON_FIELDS_WITH_BASE(GetPack, BaseMsg, pack_ids)

// Decodes a reply body into its record. Never throws; a body that is not a
// JSON object gives the default record, whose empty error_code is no success.
// Values of the wrong kind keep their defaults and are logged as warnings.
template <class T>
T Decode(std::string_view body) {
  // The full name selects the engine's decoder; a plain Decode here would name this template
  // itself. The result holds both the record and the warnings about values that were ignored.
  auto r = lantern::json::Decode<T>(body);
  for (const std::string& w : r.warnings) lantern::Log::Warning("Reply value ignored: " + w);
  // value is a member of r, so without the move it would be copied, vectors and texts included.
  return std::move(r.value);
}

// The decoders the flow controller calls by name.
inline BaseMsg ParseBaseMsg(std::string_view body) {
  // Reads just the head out of a fuller reply, since keys the record does not declare are ignored.
  // A caller can thus check ok() first and decode the full record only on success.
  return Decode<BaseMsg>(body);
}
// Unlike the template above, a plain function in a header needs inline, or two source files that
// include it would define it twice at link time.
inline FinishStage ParseFinishStage(std::string_view body) {
  return Decode<FinishStage>(body);
}
inline DelAccount ParseDelAccount(std::string_view body) {
  return Decode<DelAccount>(body);
}
inline AllStage ParseAllStage(std::string_view body) {
  return Decode<AllStage>(body);
}
inline AllItem ParseAllItem(std::string_view body) {
  return Decode<AllItem>(body);
}
inline LoginData ParseLoginData(std::string_view body) {
  return Decode<LoginData>(body);
}

}  // namespace PacketDefine
