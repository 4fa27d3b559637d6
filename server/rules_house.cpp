// The house: level-ups and the harvests of the pots and the tree.
//
// A harvest is a due time (green_at, purple_at, tree_at; none while its
// object is still locked by the house level) that replies turn into seconds
// left. Collecting a ripe one gives one to three pieces of a material and
// sets the next ripe time: the green pot after 2 hours, the purple one after
// 4, the tree after 8.
#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int64_t kCoin = 2019980, kMagicChip = 2013020, kEnergy = 2019970;
constexpr int64_t kEnergyCapFromLevel4 = 120;

struct HarvestKind {
  int32_t item_type;
  int64_t level;   // the house level that unlocks it
  int64_t regrow;  // seconds until ripe again
  std::optional<int64_t> Player::*due;
};
constexpr HarvestKind kHarvests[] = {
    {6, 9, 2 * 3600, &Player::green_at},
    {7, 10, 4 * 3600, &Player::purple_at},
    {14, 16, 8 * 3600, &Player::tree_at},
};

json::Object HarvestTimes(const Player& p, int64_t now) {
  return {{"greenpot_time_left", SecondsLeft(p.green_at, now)},
          {"purplepot_time_left", SecondsLeft(p.purple_at, now)},
          {"treeladder_time_left", SecondsLeft(p.tree_at, now)}};
}

RuleReply GetHouseItemLeftTime(RuleContext& ctx) {
  return Ok(HarvestTimes(*ctx.player, ctx.now));
}

RuleReply GetHouseItem(RuleContext& ctx) {
  auto type = ctx.IntField("item_type");
  const HarvestKind* kind = nullptr;
  for (const auto& k : kHarvests) {
    if (type && *type == k.item_type) kind = &k;
  }
  if (!kind) return Fail(code::kBadForm, "item_type must be 6, 7 or 14");
  Player& p = *ctx.player;
  const auto& due = p.*(kind->due);
  if (!due || ctx.now < *due) {
    RuleReply r = Fail(code::kNoHarvest, "not ripe");
    r.fields = HarvestTimes(p, ctx.now);
    return r;
  }
  auto pool = ctx.sheets.Materials();
  if (pool.empty()) return Fail(code::kInternal, "no materials to give");
  int32_t item = pool[static_cast<size_t>(ctx.random.Between(0, int64_t(pool.size()) - 1))];
  int64_t num = ctx.random.Between(1, 3);
  int64_t total = AddItem(ctx.db, p, item, num);
  p.*(kind->due) = ctx.now + kind->regrow;
  ctx.player_changed = true;
  json::Object fields{{"item_id", item}, {"item_num", num}, {"item_total_num", total}};
  for (auto& kv : HarvestTimes(p, ctx.now)) fields.push_back(std::move(kv));
  return Ok(std::move(fields));
}

RuleReply HouseLvUp(RuleContext& ctx) {
  Player& p = *ctx.player;
  const HouseLvRow* next = ctx.sheets.house_levels.Get(static_cast<int32_t>(p.house_lv + 1));
  if (!next) return Fail(code::kLimitReached, "the house is at its highest level");
  if (next->Coin != 0) {
    if (p.game_coin < next->Coin) return Fail(code::kCoinsShort, "not enough coins");
    SetItemCount(ctx.db, p, kCoin, p.game_coin - next->Coin);
  } else if (next->Item > 0) {
    int64_t chips = ItemCount(ctx.db, p, kMagicChip);
    if (chips < next->Item) return Fail(code::kNotEnoughItems, "not enough magic chips");
    SetItemCount(ctx.db, p, kMagicChip, chips - next->Item);
  }
  p.house_lv = next->pkey;
  // The client raises its energy cap at level 4; the stored cap follows, or
  // the next login would put it back.
  if (p.house_lv >= 4 && p.energy_cap < kEnergyCapFromLevel4) {
    p.energy_cap = kEnergyCapFromLevel4;
    SetItemCount(ctx.db, p, kEnergy, p.energy);
  }
  for (const auto& k : kHarvests) {
    if (p.house_lv >= k.level && !(p.*(k.due))) p.*(k.due) = ctx.now;
  }
  ctx.player_changed = true;
  return Ok({{"house_lv", p.house_lv},
             {"game_coin", p.game_coin},
             {"item_2013020", ItemCount(ctx.db, p, kMagicChip)}});
}

}  // namespace

void AddHouseRules(RuleTable& t) {
  t.Add("houselvup", HouseLvUp);
  t.Add("gethouseitem", GetHouseItem);
  t.Add("gethouseitemlefttime", GetHouseItemLeftTime);
}

}  // namespace lantern::server
