// The witch shop, the packs and the energy refills. Every purchase checks
// the form, the price (64-bit), the currency held and that the goods still
// fit a count before it writes; price and goods are taken together in the
// request's one transaction, and a refusal with its code changes nothing.
#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/purchase.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

// These are the values the sheet's CoinType column is compared with, and GetStoreItems accepts the
// same two as the text "1" and "2".
constexpr int32_t kCoinType = 1, kCashType = 2;
// The refusal text in BuyMaterial spells out 999, so a new limit has to be changed there too.
constexpr int32_t kMaxBuyNum = 999;
constexpr int64_t kEnergyCashPrice = 200;

// Everything but kCashType maps to coins, so a caller must rule out unknown types first, as
// BuyMaterial does.
int64_t CurrencyOf(int32_t coin_type) {
  return coin_type == kCashType ? item::kCash : item::kCoin;
}

// The form value is compared as text, so "01" or an absent field is refused. Ids come back in
// sheet order, and a currency with no goods gives an empty list.
RuleReply GetStoreItems(RuleContext& ctx) {
  auto type = ctx.Field("coin_type");
  if (!type || (*type != "1" && *type != "2")) return Fail(code::kBadForm, "coin_type must be 1 or 2");
  const int32_t coin_type = *type == "1" ? kCoinType : kCashType;
  json::Array ids;
  for (const auto& row : ctx.sheets.shop_items.Rows()) {
    if (row.CoinType == coin_type) ids.push_back(row.pkey);
  }
  return Ok({{"store_items", std::move(ids)}});
}

RuleReply BuyMaterial(RuleContext& ctx) {
  auto id = ctx.IntField("item_id");
  auto num = ctx.IntField("num");
  const auto* row = id ? ctx.sheets.shop_items.Get(*id) : nullptr;
  // A row priced in neither currency counts as not on sale; without this test CurrencyOf would
  // charge coins for it.
  if (!row || (row->CoinType != kCoinType && row->CoinType != kCashType))
    return Fail(code::kBadForm, "item_id is not on sale");
  if (!num || *num < 1 || *num > kMaxBuyNum) return Fail(code::kBadForm, "num must be 1 to 999");
  Player& p = *ctx.player;
  const int64_t currency = CurrencyOf(row->CoinType);
  auto price = TotalPrice(row->Price, *num);
  if (!price) return Fail(code::kBadForm, "the price is out of range");
  if (auto refused = CannotPay(ctx.db, p, currency, *price)) return Fail(*refused, "not enough to pay");
  // This must stay ahead of Pay, because a refusal after it would come when the price had already
  // been taken.
  if (!FitsCount(ItemCount(ctx.db, p, *id), *num))
    return Fail(code::kLimitReached, "the count would pass the largest");
  Pay(ctx.db, p, currency, *price);
  int64_t total = AddItem(ctx.db, p, *id, *num);
  ctx.player_changed = true;
  return Ok({{"game_coin", p.game_coin}, {"shop_coin", p.shop_coin}, {"item_id", *id}, {"item_num", total}});
}

// Refills energy to the player's cap; the caller has checked it is not full.
void Refill(RuleContext& ctx) {
  Player& p = *ctx.player;
  SetItemCount(ctx.db, p, item::kEnergy, p.energy_cap);
  // The anchor moves to now together with the count, so both describe the moment of the refill.
  p.energy_anchor = ctx.now;
  ctx.player_changed = true;
}

// Both refusals come before the ticket is taken, so a player with full energy keeps it. With no
// ticket and full energy, the missing ticket is what gets reported.
RuleReply UseEnergyTicket(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (ItemCount(ctx.db, p, item::kETicket) < 1) return Fail(code::kNotEnoughItems, "no energy ticket");
  if (p.energy >= p.energy_cap) return Fail(code::kWrongState, "energy is full");
  AddItem(ctx.db, p, item::kETicket, -1);
  Refill(ctx);
  return Ok({{"action_result", json::Object{{"energy", p.energy},
                                            {"energy_ticket", ItemCount(ctx.db, p, item::kETicket)},
                                            {"energy_time_countdown", EnergySecondsLeft(p, ctx.now)}}}});
}

// The price is flat: 200 Cash is charged whether one point or the whole bar is missing.
RuleReply BuyEnergyWithCash(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (auto refused = CannotPay(ctx.db, p, item::kCash, kEnergyCashPrice))
    return Fail(*refused, "not enough Cash");
  if (p.energy >= p.energy_cap) return Fail(code::kWrongState, "energy is full");
  Pay(ctx.db, p, item::kCash, kEnergyCashPrice);
  Refill(ctx);
  return Ok({{"action_result", json::Object{{"energy", p.energy},
                                            {"shop_coin", p.shop_coin},
                                            {"energy_time_countdown", EnergySecondsLeft(p, ctx.now)}}}});
}

// No row means the pack was never bought, which reads as 0.
int64_t TimesBought(Database& db, int64_t player_id, int64_t pack_id) {
  Statement q = db.Prepare("SELECT times FROM packs_bought WHERE player_id = ? AND pack_id = ?");
  q.Bind(1, player_id).Bind(2, pack_id);
  return q.Step() ? q.Int(0) : 0;
}

// A pack is off sale when its row says so, or once bought when it sells once.
bool PackHidden(Database& db, const Player& p, const SheetDefine::ShopPackData& row) {
  // The purchase count is looked up only for packs on sale with ConsumeTimes 0; a non-zero value
  // leaves the pack on offer after any number of purchases.
  return row.OnSell == 0 || (row.ConsumeTimes == 0 && TimesBought(db, p.id, row.pkey) > 0);
}

// The reply lists the packs to hide, not those for sale. BuyPack asks the same PackHidden, so the
// list and the purchase follow one rule.
RuleReply GetPack(RuleContext& ctx) {
  json::Array hidden;
  for (const auto& row : ctx.sheets.packs.Rows()) {
    if (PackHidden(ctx.db, *ctx.player, row)) hidden.push_back(row.pkey);
  }
  return Ok({{"pack_ids", std::move(hidden)}});
}

RuleReply BuyPack(RuleContext& ctx) {
  auto id = ctx.IntField("pack_id");
  const auto* row = id ? ctx.sheets.packs.Get(*id) : nullptr;
  if (!row) return Fail(code::kBadForm, "pack_id is not a pack");
  Player& p = *ctx.player;
  if (PackHidden(ctx.db, p, *row)) return Fail(code::kWrongState, "the pack is not on offer");
  // Negative sheet values stop here, before any payment. The coin entry below goes into the gains
  // without a sign check of its own.
  if (row->Price < 0 || row->Coin < 0 || row->ItemCount_01 < 0 || row->ItemCount_02 < 0)
    return Fail(code::kInternal, "the pack's row is out of range");
  if (auto refused = CannotPay(ctx.db, p, item::kCash, row->Price)) return Fail(*refused, "not enough Cash");
  // The goods, summed per item, must fit after the price is taken.
  std::vector<std::pair<int64_t, int64_t>> gains{{item::kCoin, row->Coin}};
  // Two slots with the same item become one entry: 3 and 2 of it are checked as 5, where separate
  // checks could each pass while the sum did not fit. An item slot holding coins joins the Coin
  // amount in the same way.
  for (auto [item_id, count] : {std::pair<int64_t, int64_t>{row->Item_01, row->ItemCount_01},
                                std::pair<int64_t, int64_t>{row->Item_02, row->ItemCount_02}}) {
    if (item_id <= 0 || count <= 0) continue;
    bool merged = false;
    for (auto& g : gains) {
      if (g.first == item_id) g.second += count, merged = true;
    }
    if (!merged) gains.emplace_back(item_id, count);
  }
  for (const auto& [item_id, count] : gains) {
    // Cash is paid before the goods arrive, so its room is measured after the price: with 500
    // held, a price of 300 and 100 Cash in the pack, the check is 100 on top of 200.
    int64_t held = ItemCount(ctx.db, p, item_id) - (item_id == item::kCash ? row->Price : 0);
    if (!FitsCount(held, count)) return Fail(code::kLimitReached, "the count would pass the largest");
  }
  Pay(ctx.db, p, item::kCash, row->Price);
  for (const auto& [item_id, count] : gains) AddItem(ctx.db, p, item_id, count);
  // The first purchase inserts a row with times 1 and later ones add to it, which relies on
  // player_id and pack_id being unique together. This row is what hides a sell-once pack from then
  // on.
  ctx.db
      .Prepare(
          "INSERT INTO packs_bought (player_id, pack_id, times) VALUES (?, ?, 1) "
          "ON CONFLICT (player_id, pack_id) DO UPDATE SET times = times + 1")
      .Bind(1, p.id)
      .Bind(2, int64_t{*id})
      .Run();
  ctx.player_changed = true;
  // Totals are read after all gains are added, so two slots with the same item report the same
  // final count. An empty slot reports 0.
  auto item_total = [&](int64_t item_id) { return item_id > 0 ? ItemCount(ctx.db, p, item_id) : 0; };
  return Ok({{"action_result", json::Object{{"game_coin", p.game_coin},
                                            {"shop_coin", p.shop_coin},
                                            {"item_1_id", row->Item_01},
                                            {"item_1_total", item_total(row->Item_01)},
                                            {"item_2_id", row->Item_02},
                                            {"item_2_total", item_total(row->Item_02)}}}});
}

}  // namespace

// The handlers are local to this file, so this table is the only way other code reaches them; a
// new one must be added here.
void AddShopRules(RuleTable& t) {
  t.Add("getstoreitems", GetStoreItems);
  t.Add("buymaterial", BuyMaterial);
  t.Add("useenergyticket", UseEnergyTicket);
  t.Add("uscr_energy", BuyEnergyWithCash);
  t.Add("getpack", GetPack);
  t.Add("buypack", BuyPack);
}

}  // namespace lantern::server
