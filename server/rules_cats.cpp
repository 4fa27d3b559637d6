// The cats: their deliveries, bag, fullness and level-ups.
//
// While the cats are fed (cat_full > 0) and the bag by the door holds fewer
// than ten finds, one find arrives per delivery interval, counted from the
// due time cat_next_at: 1800 s at cat level 1, shorter by a tenth of that
// per level, halved when the house has two cats. Each delivery costs 20
// fullness. A hungry cat or a full bag stops the deliveries (no due time);
// feeding or emptying the bag starts the count again. After five deliveries
// a level the cats may be raised a level for the level's price in coins;
// declined, the offer comes back after six hours.
#include <algorithm>
#include <cmath>

#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int64_t kBagCap = 10;
constexpr int64_t kFullnessPerDelivery = 20, kFedFullness = 100;
constexpr int64_t kBaseInterval = 1800, kTwoCatsHouseLevel = 17;
constexpr int64_t kIdleCheck = 600;  // the next check while no delivery is due
constexpr int64_t kDeliveriesPerLevel = 5;
constexpr int64_t kAskAgainAfter = 6 * 3600;

// What the cats bring home: the materials of the item sheet a cat could find
// outdoors. Rows missing from the sheet are left out.
constexpr int32_t kFinds[] = {2011010, 2011020, 2011040, 2011050, 2011060, 2011110, 2011120, 2011140};

int64_t DeliveryInterval(const Player& p) {
  int64_t level = std::max<int64_t>(1, p.cat_level);
  auto s = static_cast<int64_t>(std::llround(double(kBaseInterval) / (1.0 + 0.1 * double(level - 1))));
  if (p.house_lv >= kTwoCatsHouseLevel) s /= 2;
  return std::max<int64_t>(kMinCheckSeconds, s);
}

std::vector<std::pair<int32_t, int64_t>> Bag(Database& db, int64_t player_id) {
  Statement st = db.Prepare("SELECT item_id, nums FROM cat_bag WHERE player_id = ? ORDER BY item_id");
  st.Bind(1, player_id);
  std::vector<std::pair<int32_t, int64_t>> out;
  while (st.Step()) out.emplace_back(static_cast<int32_t>(st.Int(0)), st.Int(1));
  return out;
}

int64_t BagCount(Database& db, int64_t player_id) {
  Statement st = db.Prepare("SELECT COALESCE(SUM(nums), 0) FROM cat_bag WHERE player_id = ?");
  st.Bind(1, player_id);
  return st.Step() ? st.Int(0) : 0;
}

void AddToBag(Database& db, int64_t player_id, int32_t item_id) {
  db.Prepare(
        "INSERT INTO cat_bag (player_id, item_id, nums) VALUES (?, ?, 1) "
        "ON CONFLICT (player_id, item_id) DO UPDATE SET nums = nums + 1")
      .Bind(1, player_id)
      .Bind(2, int64_t{item_id})
      .Run();
}

std::vector<int32_t> FindPool(const Sheets& sheets) {
  std::vector<int32_t> pool;
  for (int32_t id : kFinds)
    if (sheets.items.Get(id)) pool.push_back(id);
  return pool;
}

bool CanDeliver(const Player& p, int64_t bag) {
  return p.cat_full > 0 && bag < kBagCap;
}

// Starts the delivery count when the cats can deliver and none is due;
// stops it when they cannot.
bool Reschedule(Player& p, int64_t bag, int64_t now) {
  if (CanDeliver(p, bag)) {
    if (p.cat_next_at) return false;
    p.cat_next_at = now + DeliveryInterval(p);
    return true;
  }
  if (!p.cat_next_at) return false;
  p.cat_next_at.reset();
  return true;
}

bool AdvanceCats(AdvanceContext& ctx) {
  Player& p = ctx.player;
  int64_t bag = BagCount(ctx.db, p.id);
  bool changed = false;
  if (p.cat_next_at && *p.cat_next_at <= ctx.now && CanDeliver(p, bag)) {
    auto pool = FindPool(ctx.sheets);
    // Bounded: each delivery fills the bag by one and costs fullness.
    while (p.cat_next_at && *p.cat_next_at <= ctx.now && CanDeliver(p, bag) && !pool.empty()) {
      int32_t find = pool[static_cast<size_t>(ctx.random.Between(0, int64_t(pool.size()) - 1))];
      AddToBag(ctx.db, p.id, find);
      ++bag;
      ++p.cat_deliveries;
      p.cat_full = std::max<int64_t>(0, p.cat_full - kFullnessPerDelivery);
      *p.cat_next_at += DeliveryInterval(p);
      changed = true;
    }
    // A count that stopped long ago starts again from now, not from then.
    if (CanDeliver(p, bag) && p.cat_next_at && *p.cat_next_at <= ctx.now) p.cat_next_at.reset();
  }
  if (Reschedule(p, bag, ctx.now)) changed = true;
  return changed;
}

bool LevelUpOffered(const Player& p, const Sheets& sheets) {
  return p.cat_deliveries >= kDeliveriesPerLevel * std::max<int64_t>(1, p.cat_level) &&
         sheets.cat_levels.Get(static_cast<int32_t>(p.cat_level)) &&
         sheets.cat_levels.Get(static_cast<int32_t>(p.cat_level + 1));
}

json::Object CatItemsRecord(RuleContext& ctx) {
  const Player& p = *ctx.player;
  auto bag = Bag(ctx.db, p.id);
  int64_t count = 0;
  for (const auto& [id, nums] : bag) count += nums;
  json::Object o{{"item_nums", count}};
  static constexpr const char* kSlots[] = {"item_01", "item_02", "item_03", "item_04", "item_05"};
  for (size_t i = 0; i < std::size(kSlots); ++i)
    o.emplace_back(kSlots[i], i < bag.size() ? int64_t{bag[i].first} : int64_t{0});
  int64_t next = p.cat_next_at ? std::max(kMinCheckSeconds, *p.cat_next_at - ctx.now) : kIdleCheck;
  o.emplace_back("cat_next_time", next);
  o.emplace_back("can_level_up", LevelUpOffered(p, ctx.sheets));
  o.emplace_back("ask_level_up_time",
                 p.cat_ask_after ? std::max<int64_t>(0, *p.cat_ask_after - ctx.now) : int64_t{0});
  o.emplace_back("hungry_pt", p.cat_full);
  return o;
}

RuleReply CheckCatItems(RuleContext& ctx) {
  return Ok({{"cat_items", CatItemsRecord(ctx)}});
}

RuleReply GetCatItems(RuleContext& ctx) {
  Player& p = *ctx.player;
  auto bag = Bag(ctx.db, p.id);
  if (bag.empty()) return Fail(code::kWrongState, "the bag is empty");
  json::Array totals;
  for (const auto& [id, nums] : bag) {
    int64_t total = AddItem(ctx.db, p, id, nums);
    totals.push_back(json::Object{{"item_id", int64_t{id}}, {"total_nums", total}});
  }
  ctx.db.Prepare("DELETE FROM cat_bag WHERE player_id = ?").Bind(1, p.id).Run();
  Reschedule(p, 0, ctx.now);
  ctx.player_changed = true;
  return Ok({{"cat_items", CatItemsRecord(ctx)}, {"action_result", std::move(totals)}});
}

RuleReply PayCatLevelUp(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (!LevelUpOffered(p, ctx.sheets)) return Fail(code::kWrongState, "no level-up is offered");
  int64_t price = ctx.sheets.cat_levels.Get(static_cast<int32_t>(p.cat_level))->Coin;
  if (p.game_coin < price) return Fail(code::kCoinsShort, "not enough coins");
  SetItemCount(ctx.db, p, item::kCoin, p.game_coin - price);
  p.cat_level += 1;
  p.cat_deliveries = 0;
  p.cat_ask_after.reset();
  ctx.player_changed = true;
  return Ok({{"level", p.cat_level}, {"game_coin", p.game_coin}});
}

RuleReply RejectCatLevelUp(RuleContext& ctx) {
  ctx.player->cat_ask_after = ctx.now + kAskAgainAfter;
  ctx.player_changed = true;
  return Ok();
}

RuleReply FeedCat(RuleContext& ctx) {
  Player& p = *ctx.player;
  int64_t food = ItemCount(ctx.db, p, item::kCatFood);
  if (food < 1) return Fail(code::kNotEnoughItems, "no cat food");
  // Exactly one: the client takes one off its own count.
  SetItemCount(ctx.db, p, item::kCatFood, food - 1);
  p.cat_full = kFedFullness;
  Reschedule(p, BagCount(ctx.db, p.id), ctx.now);
  ctx.player_changed = true;
  return Ok();
}

}  // namespace

void AddCatRules(RuleTable& t) {
  t.AddAdvance("cats", AdvanceCats);
  t.Add("checkcatitems", CheckCatItems);
  t.Add("getcatitems", GetCatItems);
  t.Add("paycatlevelup", PayCatLevelUp);
  t.Add("rejectcatlevelup", RejectCatLevelUp);
  t.Add("feedcat", FeedCat);
}

}  // namespace lantern::server
