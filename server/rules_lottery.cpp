// The lottery: one free single draw per calendar day of the player, further
// single draws for 200 Cash and ten at once for 2000. Prizes come from a
// weighted table (coins, Cash, a material, a food or a gift), drawn with the
// server's seeded random source. Replies carry the prizes and the player's
// coin and Cash totals after price and prizes.
#include <algorithm>
#include <optional>
#include <vector>

#include "server/error_codes.h"
#include "server/item_ids.h"
#include "server/lottery_day.h"
#include "server/player_items.h"
#include "server/purchase.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int64_t kOnePrice = 200;
constexpr int64_t kTenPrice = 10 * kOnePrice;
constexpr int kTenDraws = 10;

struct Prize {
  int64_t game_coin = 0, shop_coin = 0, item_id = 0, quantity = 0;
};

// One line of the draw table: its weight among all lines, and what it gives.
enum class PrizeKind { Coins, Cash, Material, Food, Gift };
struct DrawLine {
  PrizeKind kind;
  int64_t weight;
  int64_t min, max;  // amount of coins or Cash, or pieces of the item
};
constexpr DrawLine kDrawTable[] = {
    {PrizeKind::Coins, 35, 100, 500}, {PrizeKind::Cash, 10, 10, 30}, {PrizeKind::Material, 30, 1, 3},
    {PrizeKind::Food, 15, 1, 2},      {PrizeKind::Gift, 10, 1, 1},
};

std::vector<int32_t> ItemsOfKind(const Sheets& sheets, PrizeKind kind) {
  std::vector<int32_t> ids;
  for (const ItemRow& row : sheets.items.Rows()) {
    bool fits = (kind == PrizeKind::Material && row.IsMaterial) || (kind == PrizeKind::Food && row.IsFood) ||
                (kind == PrizeKind::Gift && row.IsGift);
    if (fits && !item::IsCurrency(row.pkey)) ids.push_back(row.pkey);
  }
  return ids;
}

Prize Draw(const Sheets& sheets, Random& random) {
  int64_t total = 0;
  for (const DrawLine& line : kDrawTable) total += line.weight;
  int64_t roll = random.Between(0, total - 1);
  const DrawLine* chosen = &kDrawTable[0];
  for (const DrawLine& line : kDrawTable) {
    if (roll < line.weight) {
      chosen = &line;
      break;
    }
    roll -= line.weight;
  }
  int64_t amount = random.Between(chosen->min, chosen->max);
  Prize prize;
  switch (chosen->kind) {
    case PrizeKind::Coins: prize.game_coin = amount; return prize;
    case PrizeKind::Cash: prize.shop_coin = amount; return prize;
    default: break;
  }
  auto ids = ItemsOfKind(sheets, chosen->kind);
  if (ids.empty()) {
    // A content set without such items gives the line's amount in coins.
    prize.game_coin = 100 * amount;
    return prize;
  }
  prize.item_id = ids[static_cast<size_t>(random.Between(0, int64_t(ids.size()) - 1))];
  prize.quantity = amount;
  return prize;
}

// Draws `count` prizes and checks that granting them all keeps every count
// within range; none (nothing granted) when one would not fit.
std::optional<std::vector<Prize>> DrawPrizes(RuleContext& ctx, int count, int64_t price) {
  Player& p = *ctx.player;
  std::vector<Prize> prizes;
  int64_t coins = p.game_coin, cash = p.shop_coin - price;
  std::vector<std::pair<int64_t, int64_t>> items;  // id, count after the prizes
  for (int i = 0; i < count; ++i) {
    Prize prize = Draw(ctx.sheets, ctx.random);
    if (!FitsCount(coins, prize.game_coin) || !FitsCount(cash, prize.shop_coin)) return std::nullopt;
    coins += prize.game_coin;
    cash += prize.shop_coin;
    if (prize.item_id > 0) {
      auto it =
          std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first == prize.item_id; });
      if (it == items.end())
        it = items.insert(items.end(), {prize.item_id, ItemCount(ctx.db, p, prize.item_id)});
      if (!FitsCount(it->second, prize.quantity)) return std::nullopt;
      it->second += prize.quantity;
    }
    prizes.push_back(prize);
  }
  return prizes;
}

void Grant(RuleContext& ctx, const std::vector<Prize>& prizes, int64_t price) {
  Player& p = *ctx.player;
  Pay(ctx.db, p, item::kCash, price);
  for (const Prize& prize : prizes) {
    if (prize.game_coin > 0) AddItem(ctx.db, p, item::kCoin, prize.game_coin);
    if (prize.shop_coin > 0) AddItem(ctx.db, p, item::kCash, prize.shop_coin);
    if (prize.item_id > 0) AddItem(ctx.db, p, prize.item_id, prize.quantity);
  }
  ctx.player_changed = true;
}

json::Object PrizeFields(const Prize& prize) {
  return {{"game_coin", prize.game_coin},
          {"shop_coin", prize.shop_coin},
          {"item_id", prize.item_id},
          {"quantity", prize.quantity}};
}

json::Object Totals(const Player& p) {
  return {{"shop_coin", p.shop_coin}, {"game_coin", p.game_coin}};
}

RuleReply GoGacha(RuleContext& ctx) {
  auto paid = ctx.Field("paid");
  if (!paid || (*paid != "0" && *paid != "1")) return Fail(code::kBadForm, "paid must be 0 or 1");
  Player& p = *ctx.player;
  const bool free = *paid == "0";
  const bool due = FreeDrawDue(p, ctx.now);
  if (free && !due) return Fail(code::kFreeDrawUsed, "today's free draw is taken");
  if (!free && due) return Fail(code::kFreeDrawFirst, "today's free draw comes first");
  const int64_t price = free ? 0 : kOnePrice;
  if (auto refused = CannotPay(ctx.db, p, item::kCash, price)) return Fail(*refused, "not enough Cash");
  auto prizes = DrawPrizes(ctx, 1, price);
  if (!prizes) return Fail(code::kLimitReached, "the prize would pass the largest count");
  Grant(ctx, *prizes, price);
  if (free) TakeFreeDraw(p, ctx.now);
  json::Object fields = PrizeFields(prizes->front());
  fields.emplace_back("next_time", FreeDrawSecondsLeft(p, ctx.now));
  fields.emplace_back("action_result", Totals(p));
  return Ok(std::move(fields));
}

RuleReply GoGachaTen(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (CannotPay(ctx.db, p, item::kCash, kTenPrice)) return Fail(code::kTenDrawsCashShort, "not enough Cash");
  auto prizes = DrawPrizes(ctx, kTenDraws, kTenPrice);
  if (!prizes) return Fail(code::kLimitReached, "a prize would pass the largest count");
  Grant(ctx, *prizes, kTenPrice);
  json::Array gachas;
  for (const Prize& prize : *prizes) gachas.push_back(PrizeFields(prize));
  return Ok({{"gachas", std::move(gachas)}, {"action_result", Totals(p)}});
}

}  // namespace

void AddLotteryRules(RuleTable& t) {
  t.Add("gogacha", GoGacha);
  t.Add("gogacha11", GoGachaTen);
}

}  // namespace lantern::server
