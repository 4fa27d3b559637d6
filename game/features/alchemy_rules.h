// The pot's decisions that depend only on numbers and sheet rows: the order
// of the recipe list, the brewing time shown for a house level, the level
// bar, whether a brew can start, and what the pot shows for the server's
// state. SysAlchemy and its panel call these; keeping them free of objects
// lets them be tested case by case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace SheetDefine {
struct AlchemyData;
}
class PlayerData;
class SheetAlchemyData;
class SheetPlayerLevelData;

namespace AlchemyRules {

// The recipe the panel selects first (the tutorial's).
inline constexpr int FirstRecipe = 2010010;
// From this house level on a brew takes half its time.
inline constexpr int FastBrewHouseLevel = 13;
// From this level on a level-up gets the other tip.
inline constexpr int HighLevel = 35;

// What the pot is doing, from the last server state.
enum class Pot { Unknown, Idle, Brewing, Ready };
Pot GetPot(bool recipesKnown, int statu, double leftTime);

// The list order after enabling the server's ids: those with a sheet row
// first, in the server's order (an id listed twice counts once), then the
// sheet's other rows, still locked, in sheet order.
struct ListEntry {
  int id = 0;
  bool enabled = false;
};
std::vector<ListEntry> ListOrder(const std::vector<int>& sheetOrder, const std::vector<int>& serverIds);

// The brewing time the panel shows.
int BrewSeconds(int costSec, int houseLv);

// Progress through level `level` (0..1, 1 when the sheet's totals leave no
// room) and its percent text; none when the sheet has no row for the level.
struct LevelBar {
  double progress = 0;
  std::string percent;  // "{0:0}%"
};
std::optional<LevelBar> GetLevelBar(const SheetPlayerLevelData& levels, int level, int exp);

// Whether the player holds every material, the energy and the coins.
bool CanStart(const SheetDefine::AlchemyData& row, const PlayerData& player);

// The recipe to show in the detail: `wanted` when it is listed and has a
// row, else the first listed one with a row; none when there is none.
std::optional<int> DetailRecipe(int wanted, const std::vector<int>& listed, const SheetAlchemyData& sheet);

}  // namespace AlchemyRules
