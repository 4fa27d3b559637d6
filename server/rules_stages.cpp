// Story stages: the list of open and finished stages, and paying for a stage,
// which finishes it and opens the stages that follow it in the stage sheet.
#include "server/error_codes.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int64_t kUnlocked = 1;
constexpr int64_t kFinished = 2;

RuleReply GetStageStatus(RuleContext& ctx) {
  json::Array stages;
  for (const auto& [id, status] : StoredStages(ctx.db, ctx.player->id)) {
    stages.push_back(json::Object{{"stage_id", id}, {"status", status}});
  }
  return Ok({{"stages", std::move(stages)}});
}

RuleReply PassStage(RuleContext& ctx) {
  auto stage_id = ctx.IntField("stage_id");
  if (!stage_id) return Fail(code::kBadForm, "stage_id must be an integer");
  const StageRow* stage = ctx.sheets.stages.Get(*stage_id);
  if (!stage) return Fail(code::kBadForm, "no such stage");
  Player& p = *ctx.player;
  if (StageStatus(ctx.db, p.id, *stage_id) != kUnlocked)
    return Fail(code::kWrongState, "stage is not unlocked");

  const std::pair<int32_t, int32_t> costs[] = {{stage->Item_01, stage->ItemCount_01},
                                               {stage->Item_02, stage->ItemCount_02},
                                               {stage->Item_03, stage->ItemCount_03}};
  // Checked in full before anything is taken, so a refusal changes nothing.
  // The same item may appear twice, so the amounts are summed per item.
  for (const auto& [id, count] : costs) {
    if (id <= 0 || count <= 0) continue;
    int64_t needed = 0;
    for (const auto& [other, n] : costs) {
      if (other == id && n > 0) needed += n;
    }
    if (ItemCount(ctx.db, p, id) < needed)
      return Fail(code::kNotEnoughItems, "not enough items for the stage");
  }
  json::Object result;
  static constexpr const char* kKeys[3][2] = {
      {"item_01", "item_01_nums"}, {"item_02", "item_02_nums"}, {"item_03", "item_03_nums"}};
  for (size_t i = 0; i < 3; ++i) {
    auto [id, count] = costs[i];
    if (id > 0 && count > 0) AddItem(ctx.db, p, id, -int64_t{count});
  }
  // Totals are read after every cost is taken, so a repeated item shows its final count.
  for (size_t i = 0; i < 3; ++i) {
    auto [id, count] = costs[i];
    bool used = id > 0 && count > 0;
    result.emplace_back(kKeys[i][0], used ? id : 0);
    result.emplace_back(kKeys[i][1], used ? ItemCount(ctx.db, p, id) : 0);
  }
  SetStageStatus(ctx.db, p.id, *stage_id, kFinished);
  for (const StageRow& next : ctx.sheets.stages.Rows()) {
    if (next.Unlock == *stage_id && StageStatus(ctx.db, p.id, next.pkey) == 0) {
      SetStageStatus(ctx.db, p.id, next.pkey, kUnlocked);
    }
  }
  ctx.player_changed = true;
  return Ok({{"action_result", std::move(result)}});
}

}  // namespace

void AddStageRules(RuleTable& t) {
  t.Add("getstagestatus", GetStageStatus);
  t.Add("pass_stage", PassStage);
}

}  // namespace lantern::server
