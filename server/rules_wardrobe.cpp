// The wardrobe: the clothes the player owns and what the man wears.
//
// A clothing item is one with a ClothesType in the item sheet: 1 a skin (his
// whole outfit), 2 a hat, 3 a back piece. The plain outfit (2020010) takes no
// hat or back piece: putting it on takes them off, and they cannot be put on
// over it.
#include "server/error_codes.h"
#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/player_store.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int32_t kSkin = 1, kHat = 2, kBack = 3;

RuleReply GetClothes(RuleContext& ctx) {
  json::Array items;
  for (const auto& [id, nums] : StoredItems(ctx.db, ctx.player->id)) {
    const ItemRow* row = ctx.sheets.items.Get(id);
    if (row && row->ClothesType > 0 && nums > 0) items.push_back(int64_t{id});
  }
  return Ok({{"items", std::move(items)}});
}

RuleReply WearClothes(RuleContext& ctx) {
  auto item_id = ctx.IntField("item_id");
  if (!item_id) return Fail(code::kBadForm, "item_id must be an integer");
  const ItemRow* row = ctx.sheets.items.Get(*item_id);
  if (!row || row->ClothesType <= 0 || row->ClothesType > kBack) return Fail(code::kBadForm, "not clothing");
  Player& p = *ctx.player;
  if (ItemCount(ctx.db, p, *item_id) <= 0) return Fail(code::kNotEnoughItems, "not owned");
  if (row->ClothesType == kSkin) {
    p.clothes1 = *item_id;
    if (*item_id == item::kFirstOutfit) p.clothes2 = p.clothes3 = 0;
  } else {
    if (p.clothes1 == item::kFirstOutfit)
      return Fail(code::kWrongState, "the plain outfit takes no hat or back piece");
    (row->ClothesType == kHat ? p.clothes2 : p.clothes3) = *item_id;
  }
  ctx.player_changed = true;
  return Ok({{"clothes_1", p.clothes1}, {"clothes_2", p.clothes2}, {"clothes_3", p.clothes3}});
}

}  // namespace

void AddWardrobeRules(RuleTable& t) {
  t.Add("getclothes", GetClothes);
  t.Add("wearclothes", WearClothes);
}

}  // namespace lantern::server
