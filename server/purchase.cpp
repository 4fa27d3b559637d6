/*
 * Totals a price, names the refusal when the currency held falls short, and takes the price. Pay
 * looks at no balance itself.
 */
#include "server/purchase.h"

#include "server/error_codes.h"
#include "server/item_ids.h"
#include "server/player_items.h"

namespace lantern::server {

std::optional<int64_t> TotalPrice(int64_t unit, int64_t count) {
  if (unit < 0 || count < 0) return std::nullopt;
  // Dividing first avoids overflow: at unit 3 the largest count is 715827882, for a total of
  // 2147483646.
  if (unit != 0 && count > kMaxItemCount / unit) return std::nullopt;
  return unit * count;
}

std::optional<std::string_view> CannotPay(Database& db, const Player& p, int64_t currency, int64_t price) {
  if (ItemCount(db, p, currency) >= price) return std::nullopt;
  if (currency == item::kCoin) return code::kCoinsShort;
  if (currency == item::kCash) return code::kCashShort;
  return code::kNotEnoughItems;
}

void Pay(Database& db, Player& p, int64_t currency, int64_t price) {
  if (price > 0) AddItem(db, p, currency, -price);
}

}  // namespace lantern::server
