// Gifts and feeding: the six-hour gift box (free when due, else for 300
// Cash) and what the man is given from the player's items: a gift raises his
// love, a food his fullness.
//
// The box is one due time (gift_at). Opening it, free or paid, draws one to
// three entries (coins, Cash or a few pieces of a food or material) from the
// server's random source, so a seeded server repeats them, and sets the next
// free opening six hours on.
#include <algorithm>
#include <vector>

#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int64_t kGiftBoxPeriod = 6 * 3600;
constexpr int64_t kGiftBoxCash = 300;
constexpr int64_t kMaxLove = 57000;
constexpr int64_t kMaxFullness = 200;
constexpr int64_t kManSick = 1, kManNormal = 0;

// The items a gift box may hold: the foods the man eats and the materials.
std::vector<int32_t> GiftBoxPool(const Sheets& sheets) {
  std::vector<int32_t> pool;
  for (const auto& row : sheets.items.Rows()) {
    bool material = row.pkey >= 2011010 && row.pkey < 2012000;
    if ((row.IsFood && row.pkey != item::kCatFood) || material) pool.push_back(row.pkey);
  }
  return pool;
}

RuleReply OpenGiftBox(RuleContext& ctx) {
  Player& p = *ctx.player;
  const auto pool = GiftBoxPool(ctx.sheets);
  json::Array list;
  std::vector<int64_t> got;  // item ids in the order they came
  const int64_t entries = ctx.random.Between(1, 3);
  for (int64_t i = 0; i < entries; ++i) {
    int64_t coin = 0, cash = 0, id = 0, quantity = 0;
    switch (pool.empty() ? ctx.random.Between(0, 1) : ctx.random.Between(0, 2)) {
      case 0:
        coin = ctx.random.Between(100, 500);
        AddItem(ctx.db, p, item::kCoin, coin);
        break;
      case 1:
        cash = ctx.random.Between(10, 30);
        AddItem(ctx.db, p, item::kCash, cash);
        break;
      default:
        id = pool[static_cast<size_t>(ctx.random.Between(0, int64_t(pool.size()) - 1))];
        quantity = ctx.random.Between(1, 3);
        AddItem(ctx.db, p, id, quantity);
        if (std::find(got.begin(), got.end(), id) == got.end()) got.push_back(id);
        break;
    }
    list.push_back(json::Object{{"login_gift_id", i + 1},
                                {"game_coin", coin},
                                {"shop_coin", cash},
                                {"item_id", id},
                                {"item_quantity", quantity}});
  }
  p.gift_at = ctx.now + kGiftBoxPeriod;
  ctx.player_changed = true;
  json::Array totals;
  for (int64_t id : got)
    totals.push_back(json::Object{{"item_id", id}, {"total_nums", ItemCount(ctx.db, p, id)}});
  return Ok({{"six_hour_bonus_time", double(kGiftBoxPeriod)},
             {"six_hour_gift_list", std::move(list)},
             {"action_result", json::Object{{"game_coin", p.game_coin},
                                            {"shop_coin", p.shop_coin},
                                            {"got_items", std::move(totals)}}}});
}

bool GiftBoxDue(const RuleContext& ctx) {
  return ctx.player->gift_at <= ctx.now;
}

RuleReply GetSixHourGift(RuleContext& ctx) {
  if (!GiftBoxDue(ctx)) return Fail(code::kWrongState, "the gift box is not ready yet");
  return OpenGiftBox(ctx);
}

// Paying opens the box before its time; a box already due is opened free.
RuleReply PayForSixHourGift(RuleContext& ctx) {
  if (GiftBoxDue(ctx)) return Fail(code::kWrongState, "the gift box is ready: open it for free");
  if (ctx.player->shop_coin < kGiftBoxCash) return Fail(code::kCashShort, "opening the box costs 300 Cash");
  AddItem(ctx.db, *ctx.player, item::kCash, -kGiftBoxCash);
  return OpenGiftBox(ctx);
}

// The item a give names, when it is one of `kind` (IsGift or IsFood) and held.
struct Given {
  const ItemRow* row = nullptr;
  std::optional<RuleReply> refusal;
};
Given GivenItem(RuleContext& ctx, bool ItemRow::*kind, const char* what) {
  auto id = ctx.IntField("item_id");
  const ItemRow* row = id ? ctx.sheets.items.Get(*id) : nullptr;
  if (!row || !(row->*kind))
    return {nullptr, Fail(code::kBadForm, std::string("item_id must name a ") + what)};
  if (ItemCount(ctx.db, *ctx.player, row->pkey) < 1)
    return {nullptr, Fail(code::kNotEnoughItems, "not held")};
  return {row, std::nullopt};
}

RuleReply GiveGift(RuleContext& ctx) {
  Given g = GivenItem(ctx, &ItemRow::IsGift, "gift");
  if (g.refusal) return *g.refusal;
  Player& p = *ctx.player;
  const int64_t left = AddItem(ctx.db, p, g.row->pkey, -1);
  p.good_pt = std::clamp<int64_t>(p.good_pt + g.row->PointGood, 0, kMaxLove);
  ctx.player_changed = true;
  return Ok({{"item_num", left}, {"good_pt", p.good_pt}});
}

// A full man eats nothing but the medicine, which also cures him.
RuleReply FeedFood(RuleContext& ctx) {
  Given g = GivenItem(ctx, &ItemRow::IsFood, "food");
  if (g.refusal) return *g.refusal;
  Player& p = *ctx.player;
  const bool medicine = g.row->pkey == item::kMedicine;
  if (p.hungry_pt >= kMaxFullness && !medicine) return Fail(code::kCannotEatMore, "he is full");
  const int64_t left = AddItem(ctx.db, p, g.row->pkey, -1);
  p.hungry_pt = std::clamp<int64_t>(p.hungry_pt + g.row->PointHungry, 0, kMaxFullness);
  if (medicine && p.man_status == kManSick) {
    p.man_status = kManNormal;
    p.sick_since.reset();
  }
  ctx.player_changed = true;
  return Ok({{"item_num", left}, {"hungry_pt", p.hungry_pt}});
}

}  // namespace

void AddGiftRules(RuleTable& t) {
  t.Add("getsixhourgift", GetSixHourGift);
  t.Add("payforsixhourgift", PayForSixHourGift);
  t.Add("givegift", GiveGift);
  t.Add("feedfood", FeedFood);
}

}  // namespace lantern::server
