// The man: his condition, rest, timed actions and neighbours' visits.
#include "server/rules.h"

namespace lantern::server {

namespace {

// Fullness and stamina decay from man_decay_at, rest recovery from rest_anchor, and the changes of condition
// (sick since, away until, dead) the sheets give; the man's own issue fills it in.
bool AdvanceMan(AdvanceContext&) {
  return false;
}

}  // namespace

void AddManRules(RuleTable& t) {
  t.AddAdvance("man", AdvanceMan);
}

}  // namespace lantern::server
