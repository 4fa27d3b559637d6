// Trash: piles that appear over time and are cleared for rewards.
//
// One piece appears every 1200 s, counted from the due time trash_next_at,
// up to eight; at the cap there is no due time, and clearing a piece starts
// the count again. Clearing one pays 10 to 30 coins and, one time in five, a
// material.
#include <algorithm>

#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int64_t kCap = 8, kSpawnEvery = 1200;
constexpr int64_t kCoinsMin = 10, kCoinsMax = 30, kItemChancePercent = 20;

// Starts the count below the cap when none runs; drops it at the cap.
bool Reschedule(Player& p, int64_t now) {
  if (p.trash_num >= kCap) {
    if (!p.trash_next_at) return false;
    p.trash_next_at.reset();
    return true;
  }
  if (p.trash_next_at) return false;
  p.trash_next_at = now + kSpawnEvery;
  return true;
}

// Piles due by trash_next_at are added up to the cap, each scheduling the next.
bool AdvanceTrash(AdvanceContext& ctx) {
  Player& p = ctx.player;
  bool changed = false;
  if (p.trash_next_at && *p.trash_next_at <= ctx.now && p.trash_num < kCap) {
    int64_t due = (ctx.now - *p.trash_next_at) / kSpawnEvery + 1;
    int64_t added = std::min(due, kCap - p.trash_num);
    p.trash_num += added;
    *p.trash_next_at += added * kSpawnEvery;
    changed = true;
  }
  if (Reschedule(p, ctx.now)) changed = true;
  return changed;
}

// Seconds to the next piece; 0 at the cap.
int64_t TimeLeft(const Player& p, int64_t now) {
  if (!p.trash_next_at) return 0;
  return std::max<int64_t>(1, *p.trash_next_at - now);
}

RuleReply GetTrashStatus(RuleContext& ctx) {
  const Player& p = *ctx.player;
  return Ok({{"trash_num", p.trash_num}, {"trash_time_left", TimeLeft(p, ctx.now)}});
}

// The materials a piece may hide.
std::vector<int32_t> MaterialPool(const Sheets& sheets) {
  std::vector<int32_t> pool;
  for (const auto& row : sheets.items.Rows())
    if (row.IsMaterial) pool.push_back(row.pkey);
  return pool;
}

RuleReply GetTrash(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (p.trash_num <= 0) return Fail(code::kWrongState, "there is no trash");
  p.trash_num -= 1;
  Reschedule(p, ctx.now);
  int64_t coins = ctx.random.Between(kCoinsMin, kCoinsMax);
  AddItem(ctx.db, p, item::kCoin, coins);
  int64_t item_id = 0, item_total = 0;
  auto pool = MaterialPool(ctx.sheets);
  if (!pool.empty() && ctx.random.Between(1, 100) <= kItemChancePercent) {
    item_id = pool[static_cast<size_t>(ctx.random.Between(0, int64_t(pool.size()) - 1))];
    item_total = AddItem(ctx.db, p, item_id, 1);
  }
  ctx.player_changed = true;
  return Ok({{"game_coin", coins},
             {"item_id", item_id},
             {"trash_num", p.trash_num},
             {"trash_time_left", TimeLeft(p, ctx.now)},
             {"action_result",
              json::Object{{"game_coin", p.game_coin}, {"item_id", item_id}, {"total_nums", item_total}}}});
}

}  // namespace

void AddTrashRules(RuleTable& t) {
  t.AddAdvance("trash", AdvanceTrash);
  t.Add("gettrashstatus", GetTrashStatus);
  t.Add("gettrash", GetTrash);
}

}  // namespace lantern::server
