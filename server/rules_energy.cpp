// Energy: one point refills per period up to the cap, counted from the energy
// anchor. The rules that spend energy go through SetItemCount / AddItem,
// which re-anchor the period when energy drops below a full cap.
#include "server/game_time.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

bool AdvanceEnergyStep(AdvanceContext& ctx) {
  return AdvanceEnergy(ctx.player, ctx.now);
}

}  // namespace

void AddEnergyRules(RuleTable& t) {
  t.AddAdvance("energy", AdvanceEnergyStep);
}

}  // namespace lantern::server
