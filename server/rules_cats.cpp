// The cats: their deliveries, bag, fullness and level-ups.
#include "server/rules.h"

namespace lantern::server {

namespace {

// Deliveries due by cat_next_at fill the bag (cat_bag) and reschedule the next one; fullness falls with each
// delivery.
bool AdvanceCats(AdvanceContext&) {
  return false;
}

}  // namespace

void AddCatRules(RuleTable& t) {
  t.AddAdvance("cats", AdvanceCats);
}

}  // namespace lantern::server
