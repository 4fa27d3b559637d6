// One sample body of every reply record, with every key the record declares
// set to a value other than its default; shared by the record tests, the
// fuzz seeds and the benchmark.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/value.h"
#include "game/base/packet_define.h"

namespace reply_samples {

// Holds a sample without naming its record type, so samples of different types fit into one
// vector. The type lives on only inside the two functions. Comparing decode(body) with defaults,
// key by key, shows whether the decoder picked up each value: a key that still has its default was
// either not read or not set in the body. The record name is a plain pointer and is not copied, so
// it should be a string literal.
struct Sample {
  const char* record;
  std::string body;
  // The record decoded from a body, and the default record, as JSON values.
  std::function<lantern::json::Value(std::string_view)> decode;
  // Made once from a default-constructed record. Since it includes the declared fields, its keys
  // are also the list of what the body has to set.
  lantern::json::Value defaults;
  // Runs the decoder and discards the result (the fuzz target).
  std::function<void(std::string_view)> run;
};

// A record as a JSON value, every declared field included.
template <class T>
lantern::json::Value AsValue(const T& record) {
  // Goes through JSON text, so it sees a record just as the encoder writes it. The parse result is
  // dereferenced without a check, which requires that the parser accepts whatever the encoder
  // writes. The value is returned as an object of its own and doesn't depend on the record.
  return *lantern::json::Parse(lantern::json::Encode(record)).value;
}

// T appears in no parameter, so each call has to name it. The record name is a separate text that
// the compiler doesn't compare with T, so the two must be kept equal by hand, as in
// Make<ManGift>("ManGift", ...).
template <class T>
Sample Make(const char* record, std::string body) {
  // The values fill Sample by position, so their order must follow the order of its fields. The
  // two decoders differ: decode goes through PacketDefine::Decode and turns the result back into
  // JSON, while run calls the JSON decoder directly and drops what it returns. Neither lambda
  // captures anything, so copies of a Sample share no state.
  return {record, std::move(body), [](std::string_view b) { return AsValue(PacketDefine::Decode<T>(b)); },
          AsValue(T{}), [](std::string_view b) { (void)lantern::json::Decode<T>(b); }};
}

// The keys that the replies have in common. This is a macro because the compiler joins
// neighbouring string literals, which a variable would not allow. It ends in a comma, so at least
// one more key must follow: "{" HEAD and then "item_num":2,"hungry_pt":80} make one object.
// BaseMsg has no further key and therefore spells its body out. Macros ignore namespaces, so both
// are undefined at the end to keep them out of the including files.
#define HEAD R"("error_code":"200","error_msg":"fine","rnd_code":4711,)"
// A complete object with both braces and no comma after it, so the text that follows must begin
// with a comma or a closing brace. It serves LoginData, CheckCatItems and GetCatItems, and a new
// key in this object is added here once for all three.
#define CAT_ITEMS                                                                                                \
  R"({"item_nums":3,"item_01":2010001,"item_02":2010002,"item_03":2010003,"item_04":2010004,"item_05":2010005,)" \
  R"("cat_next_time":120.5,"can_level_up":true,"ask_level_up_time":30.5,"hungry_pt":40})"

// The list is built on the first call and then lives until the program ends, so references into it
// stay valid. As the function is inline, files that include this header share the one list, and
// the language makes its first construction safe across threads.
inline const std::vector<Sample>& All() {
  using namespace PacketDefine;
  // A new record needs a new entry, and a new key in a record needs a value here that differs from
  // its default, so neither 0, false nor an empty text where that is the default. Values within a
  // record mostly differ, so that two swapped keys show up: ManState has 9, 10 and 11 in a row.
  // Fractions such as 120.5 would reveal a field that is read as a whole number.
  static const std::vector<Sample> all = {
      Make<BaseMsg>("BaseMsg", R"({"error_code":"200","error_msg":"fine","rnd_code":4711})"),
      Make<LoginData>(
          "LoginData",
          "{" HEAD R"("link_code":123456,"available":1,"daily_bonus":3,"six_hour_bonus":3600.5,)"
          R"("user_profile":{"id":42,"uid":43,"playername":"Ann","level":7,"exp":300,"days":12,"energy":30,)"
          R"("energy_upper_bound":60,"energy_time":"2026-12-23 10:00:00","shop_coin":500,"game_coin":9000,)"
          R"("campindex":-150,"manname":"Gil","rest_status":1,"good_pt":1200,"hungry_pt":40,"tired_pt":20,)"
          R"("int_pt":1,"power_pt":2,"dex_pt":3,"moral_pt":4,"charming_pt":5,"man_clothes1":2030001,)"
          R"("man_clothes2":2030002,"man_clothes3":2030003,"status":1,"created_at":"2026-01-01 00:00:00",)"
          R"("updated_at":"2026-12-22 23:00:00","is_suicide":true,"suicide_time":"2026-12-30 00:00:00",)"
          R"("trash_num":2,"house_lv":4,"energy_ticket":6},)"
          R"("current_time":1766484000,"energy_time_left":45.5,"notices":["a","b"],"cat_level":2,)"
          R"("cat_items":)" CAT_ITEMS
          R"(,"work":{"error_code":"200","error_msg":"w","rnd_code":1,"left_time":600,"status":1,"work_id":3001},)"
          R"("trash_time_left":90.5,"gacha_status":7200.5,"train_id":5001,"train_time_left":300.5,"man_status":1,)"
          R"("next_refresh_man_status_time":60.5,"greenpot_time_left":10.5,"purplepot_time_left":20.5,)"
          R"("treeladder_time_left":30.5})"),
      Make<DelAccount>("DelAccount", "{" HEAD R"("died_left_time":86400.5})"),
      Make<AllItem>("AllItem",
                    "{" HEAD R"("items":[{"item_id":2010001,"nums":3},{"item_id":2019970,"nums":50}]})"),
      Make<AllStage>("AllStage",
                     "{" HEAD
                     R"("stages":[{"stage_id":1000010,"status":2},{"stage_id":1000020,"status":1}]})"),
      Make<FinishStage>("FinishStage",
                        "{" HEAD R"("action_result":{"item_01":2010001,"item_01_nums":5,"item_02":2010002,)"
                        R"("item_02_nums":6,"item_03":2010003,"item_03_nums":7}})"),
      Make<HouseLvUp>("HouseLvUp", "{" HEAD R"("house_lv":5,"game_coin":800,"item_2013020":12})"),
      Make<GetHouseItem>("GetHouseItem",
                         "{" HEAD
                         R"("item_id":2011001,"item_num":2,"item_total_num":9,"greenpot_time_left":100.5,)"
                         R"("purplepot_time_left":200.5,"treeladder_time_left":300.5})"),
      Make<CheckAction>(
          "CheckAction",
          "{" HEAD R"("train_list":[{"train_id":5001,"left_times":2},{"train_id":5002,"left_times":1}]})"),
      Make<StartAction>("StartAction", "{" HEAD R"("left_time":1800.5,"game_coin":700})"),
      Make<FinishAction>(
          "FinishAction",
          "{" HEAD R"("chg_int_pt":1,"chg_power_pt":2,"chg_dex_pt":3,"chg_moral_pt":4,"chg_charming_pt":5,)"
          R"("chg_hungry_pt":-6,"chg_tired_pt":7,"got_item":2010001,"got_item_num":2,)"
          R"("got_game_coin":150,"action_result":{"int_pt":11,"power_pt":12,"dex_pt":13,)"
          R"("moral_pt":14,"charming_pt":15,"hungry_pt":16,"tired_pt":17,"game_coin":900,)"
          R"("shop_coin":480,"got_item_total_num":8}})"),
      Make<NpcAction>("NpcAction", "{" HEAD R"("train_id":5003})"),
      Make<ManSleep>("ManSleep", "{" HEAD R"("rest_status":1,"tired_pt":33})"),
      Make<ManState>("ManState",
                     "{" HEAD
                     R"("man_status":9,"tired_pt":10,"hungry_pt":11,"next_refresh_man_status_time":120.5,)"
                     R"("game_coin":300})"),
      Make<ManGift>("ManGift", "{" HEAD R"("item_num":4,"good_pt":1500})"),
      Make<ManFood>("ManFood", "{" HEAD R"("item_num":2,"hungry_pt":80})"),
      Make<GetClothesList>("GetClothesList", "{" HEAD R"("items":[2030001,2030002,2030005]})"),
      Make<WearClothes>("WearClothes",
                        "{" HEAD R"("clothes_1":2030001,"clothes_2":2030002,"clothes_3":2030003})"),
      Make<CheckCatItems>("CheckCatItems", "{" HEAD R"("cat_items":)" CAT_ITEMS "}"),
      Make<GetCatItems>(
          "GetCatItems",
          "{" HEAD R"("cat_items":)" CAT_ITEMS
          R"(,"action_result":[{"item_id":2010001,"total_nums":4},{"item_id":2010002,"total_nums":1}]})"),
      Make<PayCatLevelUp>("PayCatLevelUp", "{" HEAD R"("level":3,"game_coin":250})"),
      Make<GetTrash>("GetTrash",
                     "{" HEAD R"("game_coin":20,"item_id":2010001,"trash_num":1,"trash_time_left":600,)"
                     R"("action_result":{"game_coin":1020,"item_id":2010001,"total_nums":5}})"),
      Make<CheckTrash>("CheckTrash", "{" HEAD R"("trash_num":3,"trash_time_left":1200})"),
      Make<GetAlchemyList>("GetAlchemyList", "{" HEAD R"("item_ids":[2010010,2010020]})"),
      Make<CheckAlchemy>("CheckAlchemy",
                         "{" HEAD R"("left_time":55.5,"status":1,"item_id":2010010,"item_quantity":2})"),
      Make<StartAlchemy>("StartAlchemy",
                         "{" HEAD R"("left_time":300,"game_coin":400,"energy":25,"energy_time_left":40.5,)"
                         R"("action_result":[{"item_id":2010001,"total_nums":1}]})"),
      Make<FinishAlchemy>("FinishAlchemy",
                          "{" HEAD
                          R"("level":8,"is_level_up":true,"exp":20,"item_id":2010010,"item_quantity":2})"),
      Make<GachaOnce>("GachaOnce",
                      "{" HEAD
                      R"("next_time":86400,"game_coin":100,"shop_coin":10,"item_id":2010001,"quantity":2,)"
                      R"("action_result":{"game_coin":9100,"shop_coin":510}})"),
      Make<GachaTen>("GachaTen",
                     "{" HEAD R"("gachas":[{"game_coin":1,"shop_coin":2,"item_id":2010001,"quantity":3},)"
                     R"({"game_coin":4,"shop_coin":5,"item_id":2010002,"quantity":6}],)"
                     R"("action_result":{"game_coin":9005,"shop_coin":307}})"),
      Make<Gift>("Gift",
                 "{" HEAD
                 R"("six_hour_bonus_time":21600.5,"six_hour_gift_list":[{"login_gift_id":1,"game_coin":50,)"
                 R"("shop_coin":5,"item_id":2010001,"item_quantity":2}],"action_result":{"game_coin":950,)"
                 R"("shop_coin":505,"got_items":[{"item_id":2010001,"total_nums":7}]}})"),
      Make<WorkStatu>("WorkStatu", "{" HEAD R"("left_time":900,"status":1,"work_id":3001})"),
      Make<WorkReward>("WorkReward",
                       "{" HEAD
                       R"("left_time":900,"status":2,"work_id":3001,"game_coin":1200,"item_2013010":14,)"
                       R"("prize03":2010003,"prize03_num":3,"campindex":250})"),
      Make<GetSroreItems>("GetSroreItems", "{" HEAD R"("store_items":[2010001,2010002,2010003]})"),
      Make<BuyCoinMaterial>("BuyCoinMaterial",
                            "{" HEAD R"("game_coin":100,"shop_coin":200,"item_id":2010001,"item_num":9})"),
      Make<BuyCashEnegry>("BuyCashEnegry",
                          "{" HEAD
                          R"("action_result":{"energy":60,"shop_coin":300,"energy_time_countdown":59.5}})"),
      Make<BuyTicketEnegry>(
          "BuyTicketEnegry",
          "{" HEAD R"("action_result":{"energy":60,"energy_ticket":5,"energy_time_countdown":59.5}})"),
      Make<BuyPack>("BuyPack",
                    "{" HEAD
                    R"("action_result":{"game_coin":10,"shop_coin":20,"item_1_id":2010001,"item_1_total":3,)"
                    R"("item_2_id":2010002,"item_2_total":4}})"),
      Make<GetPack>("GetPack", "{" HEAD R"("pack_ids":[4001,4002]})"),
  };
  // Hands out the shared list by const reference, so callers can read the samples but not change
  // them for one another. The entries were copied out of the initializer list, which is why Sample
  // has to stay copyable.
  return all;
}

#undef HEAD
#undef CAT_ITEMS

}  // namespace reply_samples
