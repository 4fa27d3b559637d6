// The house: level-ups, the harvests of the pots and the tree, the gift box.
#include "server/rules.h"

namespace lantern::server {

namespace {

// Harvests and the gift box are due times (green_at, purple_at, tree_at, gift_at) that replies turn into
// seconds left, so nothing needs applying yet; ripening effects go here.
bool AdvanceHouse(AdvanceContext&) {
  return false;
}

}  // namespace

void AddHouseRules(RuleTable& t) {
  t.AddAdvance("house", AdvanceHouse);
}

}  // namespace lantern::server
