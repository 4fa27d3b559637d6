// The item list: every item the game knows, with the player's count (0
// included), so the client has an entry for each item it may show or add to.
#include <unordered_set>

#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

RuleReply CheckItems(RuleContext& ctx) {
  const Player& p = *ctx.player;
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
  for (const auto& [id, nums] : StoredItems(ctx.db, p.id)) add(id);
  json::Array items;
  items.reserve(ids.size());
  for (int64_t id : ids) items.push_back(json::Object{{"item_id", id}, {"nums", ItemCount(ctx.db, p, id)}});
  return Ok({{"items", std::move(items)}});
}

}  // namespace

void AddItemRules(RuleTable& t) {
  t.Add("chkitems", CheckItems);
}

}  // namespace lantern::server
