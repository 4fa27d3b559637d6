// The item list: every item the game knows, with the player's count (0
// included), so the client has an entry for each item it may show or add to.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

// The stored counts come from one query; the currencies from the player row.
RuleReply CheckItems(RuleContext& ctx) {
  const Player& p = *ctx.player;
  const auto rows = StoredItems(ctx.db, p.id);
  std::unordered_map<int64_t, int64_t> stored(rows.begin(), rows.end());
  std::vector<int64_t> ids;
  std::unordered_set<int64_t> seen;
  auto add = [&](int64_t id) {
    if (seen.insert(id).second) ids.push_back(id);
  };
  for (const ItemRow& row : ctx.sheets.items.Rows()) add(row.pkey);
  for (int32_t id : {item::kETicket, item::kEnergy, item::kCoin, item::kCash, item::kStone, item::kMagicChip,
                     item::kCatFood}) {
    add(id);
  }
  for (const auto& [id, nums] : rows) add(id);
  json::Array items;
  items.reserve(ids.size());
  for (int64_t id : ids) {
    int64_t nums = 0;
    if (item::IsCurrency(id)) {
      nums = ItemCount(ctx.db, p, id);
    } else if (auto it = stored.find(id); it != stored.end()) {
      nums = it->second;
    }
    items.push_back(json::Object{{"item_id", id}, {"nums", nums}});
  }
  return Ok({{"items", std::move(items)}});
}

}  // namespace

void AddItemRules(RuleTable& t) {
  t.Add("chkitems", CheckItems);
}

}  // namespace lantern::server
