// The pot: the recipes the player may brew, a brew's start (its materials,
// energy and coins taken in the request that starts it), its end time and the
// collection of its product, which gives alchemy experience and levels.
//
// A brew is brew_recipe (0: the pot is empty) with its due time brew_end_at.
// Nothing changes with time but the seconds left, so there is no advance
// step: checkmake and finishmake compare the due time with now.
#include <algorithm>
#include <array>
#include <utility>

#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int64_t kFastBrewHouseLevel = 13;  // from here a brew takes half its time
constexpr int64_t kExpPerEnergy = 5;
constexpr int32_t kPotEmpty = 2;  // "status" of an empty pot; 0 is a brew in it

bool Listed(RuleContext& ctx, const AlchemyRow& row) {
  return row.pkey == item::kTutorialRecipe || row.Unlock_Stage == 0 ||
         StageStatus(ctx.db, ctx.player->id, row.Unlock_Stage) == 2;
}

std::array<std::pair<int32_t, int32_t>, 3> Materials(const AlchemyRow& row) {
  return {
      {{row.Item_01, row.ItemCount_01}, {row.Item_02, row.ItemCount_02}, {row.Item_03, row.ItemCount_03}}};
}

int64_t BrewSeconds(const Player& p, const AlchemyRow& row) {
  int64_t sec = std::max<int64_t>(0, row.Cost_Sec);
  return p.house_lv >= kFastBrewHouseLevel ? sec / 2 : sec;
}

RuleReply GetMakeList(RuleContext& ctx) {
  json::Array ids;
  for (const AlchemyRow& row : ctx.sheets.alchemy.Rows()) {
    if (Listed(ctx, row)) ids.push_back(row.pkey);
  }
  return Ok({{"item_ids", std::move(ids)}});
}

json::Object PotFields(const Player& p, int64_t now) {
  if (p.brew_recipe == 0) {
    return {{"status", kPotEmpty}, {"left_time", 0}, {"item_id", 0}, {"item_quantity", 0}};
  }
  return {{"status", 0},
          {"left_time", std::max<int64_t>(0, SecondsLeft(p.brew_end_at, now))},
          {"item_id", p.brew_recipe},
          {"item_quantity", 0}};
}

RuleReply CheckMake(RuleContext& ctx) {
  return Ok(PotFields(*ctx.player, ctx.now));
}

RuleReply StartMake(RuleContext& ctx) {
  auto id = ctx.IntField("item_id");
  if (!id) return Fail(code::kBadForm, "item_id must be a recipe id");
  const AlchemyRow* row = ctx.sheets.alchemy.Get(*id);
  if (!row) return Fail(code::kBadForm, "no such recipe");
  Player& p = *ctx.player;
  if (!Listed(ctx, *row)) return Fail(code::kWrongState, "the recipe is not available yet");
  if (p.brew_recipe != 0) return Fail(code::kWrongState, "the pot is in use");
  // Every cost is checked before anything is taken, so a refusal changes nothing.
  for (auto [item_id, count] : Materials(*row)) {
    if (item_id > 0 && count > 0 && ItemCount(ctx.db, p, item_id) < count)
      return Fail(code::kNotEnoughItems, "not enough materials");
  }
  if (p.energy < row->Cost_Energy) return Fail(code::kEnergyShort, "not enough energy");
  if (p.game_coin < row->Cost_Coin) return Fail(code::kCoinsShort, "not enough coins");

  json::Array totals;
  for (auto [item_id, count] : Materials(*row)) {
    if (item_id <= 0 || count <= 0) continue;
    int64_t total = AddItem(ctx.db, p, item_id, -int64_t{count});
    totals.push_back(json::Object{{"item_id", item_id}, {"total_nums", total}});
  }
  if (row->Cost_Energy > 0) AddItem(ctx.db, p, item::kEnergy, -int64_t{row->Cost_Energy});
  if (row->Cost_Coin > 0) AddItem(ctx.db, p, item::kCoin, -int64_t{row->Cost_Coin});
  const int64_t sec = BrewSeconds(p, *row);
  p.brew_recipe = row->pkey;
  p.brew_end_at = ctx.now + sec;
  ctx.player_changed = true;
  return Ok({{"left_time", sec},
             {"game_coin", p.game_coin},
             {"energy", p.energy},
             {"energy_time_left", EnergySecondsLeft(p, ctx.now)},
             {"action_result", std::move(totals)}});
}

// Raises the level while the experience reaches the next level's total and
// the level sheet has a row beyond it.
bool ApplyLevels(const Sheets& sheets, Player& p) {
  bool up = false;
  for (;;) {
    const auto* row = sheets.player_levels.Get(static_cast<int32_t>(p.level));
    if (!row || p.exp < row->TotalExp || !sheets.player_levels.Get(static_cast<int32_t>(p.level + 1))) break;
    ++p.level;
    up = true;
  }
  return up;
}

RuleReply FinishMake(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (p.brew_recipe == 0) return Fail(code::kWrongState, "the pot is empty");
  if (!p.brew_end_at || ctx.now < *p.brew_end_at) return Fail(code::kWrongState, "the brew is not ready");
  const AlchemyRow* row = ctx.sheets.alchemy.Get(static_cast<int32_t>(p.brew_recipe));
  const int32_t product = static_cast<int32_t>(p.brew_recipe);
  // A recipe gone from the sheet still empties the pot (with its product's
  // one piece and the least experience), so the pot is never stuck.
  const int64_t quantity = row ? std::max<int32_t>(1, row->Quantity) : 1;
  const int64_t cost_energy = row ? row->Cost_Energy : 0;
  AddItem(ctx.db, p, product, quantity);
  p.exp = std::min<int64_t>(INT32_MAX, p.exp + std::max<int64_t>(1, cost_energy * kExpPerEnergy));
  const bool level_up = ApplyLevels(ctx.sheets, p);
  p.brew_recipe = 0;
  p.brew_end_at.reset();
  ctx.player_changed = true;
  // The client adds item_quantity to what it holds: it is the gain, not the total.
  return Ok({{"level", p.level},
             {"is_level_up", level_up},
             {"exp", p.exp},
             {"item_id", product},
             {"item_quantity", quantity}});
}

}  // namespace

void AddAlchemyRules(RuleTable& t) {
  t.Add("getmakelist", GetMakeList);
  t.Add("checkmake", CheckMake);
  t.Add("startmake", StartMake);
  t.Add("finishmake", FinishMake);
}

}  // namespace lantern::server
