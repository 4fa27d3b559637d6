// Trash: piles that appear over time and are cleared for rewards.
#include "server/rules.h"

namespace lantern::server {

namespace {

// Piles due by trash_next_at are added up to the cap, each scheduling the next.
bool AdvanceTrash(AdvanceContext&) {
  return false;
}

}  // namespace

void AddTrashRules(RuleTable& t) {
  t.AddAdvance("trash", AdvanceTrash);
}

}  // namespace lantern::server
