/*
 * Pure calculations behind the alchemy pot and its panel: they read the numbers, sheet rows and
 * player data passed in and change none of them. Missing rows come back as an empty optional,
 * which the caller must check before showing anything.
 */
#include "game/features/alchemy_rules.h"

#include <algorithm>
#include <set>

#include "engine/ui/format.h"
#include "game/base/define.h"
#include "game/base/player_data.h"
#include "game/base/sheets/sheets.h"

namespace AlchemyRules {

// A nonzero statu means idle whatever the time says; with statu 0, a leftTime of 12.5 is Brewing
// and 0 is Ready.
Pot GetPot(bool recipesKnown, int statu, double leftTime) {
  if (!recipesKnown) return Pot::Unknown;
  if (statu != 0) return Pot::Idle;
  return leftTime > 0 ? Pot::Brewing : Pot::Ready;
}

// Sheet order 1, 2, 3 with server ids 3, 9, 3 gives 3 enabled, then 1 and 2 locked; 9 has no row
// and is dropped.
std::vector<ListEntry> ListOrder(const std::vector<int>& sheetOrder, const std::vector<int>& serverIds) {
  const std::set<int> inSheet(sheetOrder.begin(), sheetOrder.end());
  std::set<int> enabled;
  std::vector<ListEntry> out;
  for (int id : serverIds) {
    if (inSheet.count(id) && enabled.insert(id).second) out.push_back({id, true});
  }
  for (int id : sheetOrder) {
    if (!enabled.count(id)) out.push_back({id, false});
  }
  return out;
}

int BrewSeconds(int costSec, int houseLv) {
  // Integer division rounds down: 91 seconds become 45.
  return houseLv >= FastBrewHouseLevel ? costSec / 2 : costSec;
}

std::optional<LevelBar> GetLevelBar(const SheetPlayerLevelData& levels, int level, int exp) {
  const auto* cur = levels.Get(level);
  if (!cur) return std::nullopt;
  // TotalExp is cumulative, so the level starts at the previous row's total, or at 0 without one.
  // With totals 100 and 300, 150 exp gives 50 / 200, shown as 25%.
  const auto* prev = levels.Get(level - 1);
  const double from = prev ? prev->TotalExp : 0;
  const double span = double(cur->TotalExp) - from;
  LevelBar bar;
  // Two equal totals leave no span: the level counts as full rather than
  // dividing by zero.
  bar.progress = span > 0 ? std::clamp((double(exp) - from) / span, 0.0, 1.0) : 1.0;
  bar.percent = lantern::Format("{0:0}%", {bar.progress * 100});
  return bar;
}

bool CanStart(const SheetDefine::AlchemyData& row, const PlayerData& player) {
  const std::pair<int, int> needs[] = {{row.Item_01, row.ItemCount_01},
                                       {row.Item_02, row.ItemCount_02},
                                       {row.Item_03, row.ItemCount_03},
                                       {Define::AssignItem::Energy, row.Cost_Energy},
                                       {Define::AssignItem::Coin, row.Cost_Coin}};
  for (auto [id, count] : needs) {
    // An id of 0 or a count of 0 marks an unused slot, which asks nothing of the player.
    if (id != 0 && count > 0 && !player.IsItemEnough(id, count)) return false;
  }
  return true;
}

std::optional<int> DetailRecipe(int wanted, const std::vector<int>& listed, const SheetAlchemyData& sheet) {
  auto usable = [&](int id) { return sheet.Get(id) != nullptr; };
  if (std::find(listed.begin(), listed.end(), wanted) != listed.end() && usable(wanted)) return wanted;
  for (int id : listed) {
    if (usable(id)) return id;
  }
  return std::nullopt;
}

}  // namespace AlchemyRules
