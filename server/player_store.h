// The player's stored state (one row of players, plus items and stages) and
// the calls that read and write it. Currency counts (energy, coins, Cash) live
// in the player row; every other item in the items table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/value.h"
#include "server/database.h"

namespace lantern::server {

struct Player {
  int64_t id = 0;
  std::optional<std::string> udid;  // none while the profile is detached by a transfer
  int64_t link_code = 0;
  std::string pw_hash;  // empty: no transfer password set
  std::string playername;
  std::string manname;
  int64_t level = 1, exp = 0;
  int64_t login_days = 0, daily_streak = 0, last_login_day = -1;
  int64_t energy = 0, energy_cap = 0, energy_anchor = 0;
  int64_t game_coin = 0, shop_coin = 0, campindex = 0, status = 0;
  int64_t house_lv = 1, trash_num = 0, cat_level = 1;
  int64_t man_status = 0, man_check_at = 0;
  int64_t good_pt = 0, hungry_pt = 0, tired_pt = 0;
  int64_t int_pt = 0, power_pt = 0, dex_pt = 0, moral_pt = 0, charming_pt = 0;
  int64_t rest_status = 0, clothes1 = 0, clothes2 = 0, clothes3 = 0;
  int64_t train_id = 0;
  std::optional<int64_t> train_end_at;
  int64_t gift_at = 0, gacha_free_day = -1;
  std::optional<int64_t> green_at, purple_at, tree_at;
  int64_t is_suicide = 0;
  std::optional<int64_t> suicide_at;
  int64_t created_at = 0, updated_at = 0;

  // The player's own clock: the latest request time seen, so one player's
  // time never runs backwards. A test clock that starts behind it is moved
  // forward by clock_skew from then on, so that its later advances still
  // count in full.
  int64_t clock_at = 0, clock_skew = 0;
  // Seconds east of universal time of the player's device, as its latest
  // request said: the player's calendar day turns at local midnight.
  int64_t utc_offset = 0;
  // The man: fullness and stamina decay counted from man_decay_at; rest
  // recovery from rest_anchor while resting; the moments his condition
  // changed (sick, starving) and until when he is away.
  int64_t man_decay_at = 0;
  std::optional<int64_t> rest_anchor, sick_since, zero_since, away_until;
  // Trash: when the next pile appears (none while at the cap).
  std::optional<int64_t> trash_next_at;
  // Cats: fullness, next delivery, deliveries made, when the level-up
  // question may be asked again. The bag is the cat_bag table.
  int64_t cat_full = 0, cat_deliveries = 0;
  std::optional<int64_t> cat_next_at, cat_ask_after;
  // The pot: recipe brewing (0 none) and when it is done.
  int64_t brew_recipe = 0;
  std::optional<int64_t> brew_end_at;
  // The bird's request: status (-1 none), quest id, until when the state lasts.
  int64_t quest_status = -1, quest_id = 0;
  std::optional<int64_t> quest_until;
  // A neighbour's offered special action and when it was offered.
  int64_t npc_offer_id = 0;
  std::optional<int64_t> npc_offer_at;
};

// Every stored column of a player by name (a time that is none as null), for
// the admin command's view.
json::Object PlayerColumns(const Player& p);
// An integer column by name; nullptr when there is no such column.
int64_t* IntColumn(Player& p, std::string_view name);
// A column holding an optional time by name; nullptr when there is none.
std::optional<int64_t>* OptionalColumn(Player& p, std::string_view name);

std::optional<Player> FindPlayerByUdid(Database& db, std::string_view udid);
std::optional<Player> FindPlayerByLinkCode(Database& db, int64_t link_code);
// Every player, in id order.
std::vector<Player> AllPlayers(Database& db);
// Inserts a new player and sets its id.
void InsertPlayer(Database& db, Player& p);
// Writes every field of an existing player.
void SavePlayer(Database& db, const Player& p);
void DeletePlayer(Database& db, int64_t player_id);

// Item counts of the items table (currencies excluded), in item id order.
std::vector<std::pair<int32_t, int64_t>> StoredItems(Database& db, int64_t player_id);
int64_t StoredItemCount(Database& db, int64_t player_id, int64_t item_id);
void SetStoredItemCount(Database& db, int64_t player_id, int64_t item_id, int64_t nums);

// Stage states other than locked, in stage id order.
std::vector<std::pair<int32_t, int32_t>> StoredStages(Database& db, int64_t player_id);
int32_t StageStatus(Database& db, int64_t player_id, int64_t stage_id);  // 0 when absent
void SetStageStatus(Database& db, int64_t player_id, int64_t stage_id, int64_t status);

}  // namespace lantern::server
