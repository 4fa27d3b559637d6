/*
 * Builds replies, reads integer fields, and holds the rules by control word beside the advance
 * steps in a list. BuildRuleTable fills both, so the order of its calls is the order in which the
 * steps run. A control word added twice keeps the later rule.
 */
#include "server/rules.h"

#include <charconv>

#include "server/error_codes.h"

namespace lantern::server {

RuleReply Ok(json::Object fields) {
  return {std::string(code::kOk), "", std::move(fields)};
}

RuleReply Fail(std::string_view code, std::string msg) {
  return {std::string(code), std::move(msg), {}};
}

std::optional<int32_t> RuleContext::IntField(std::string_view name) const {
  auto text = Field(name);
  if (!text || text->empty()) return std::nullopt;
  int32_t value = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // The whole text must be used up: 12a stops at the a and is refused, as is a number beyond 32
  // bits.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void RuleTable::Add(std::string_view ctrl, RuleFn fn, bool needs_profile) {
  rules_[std::string(ctrl)] = Rule{fn, needs_profile};
}

const Rule* RuleTable::Find(std::string_view ctrl) const {
  auto it = rules_.find(std::string(ctrl));
  return it == rules_.end() ? nullptr : &it->second;
}

void RuleTable::AddAdvance(std::string_view name, AdvanceFn fn) {
  advance_.emplace_back(std::string(name), fn);
}

bool RuleTable::Advance(AdvanceContext& ctx) const {
  bool changed = false;
  // fn(ctx) stands before changed, so a step still runs after an earlier one reported a change.
  for (const auto& [name, fn] : advance_) changed = fn(ctx) || changed;
  return changed;
}

RuleTable BuildRuleTable() {
  RuleTable t;
  // Energy first: the other steps may spend or grant it.
  AddEnergyRules(t);
  AddManRules(t);
  AddHouseRules(t);
  AddCatRules(t);
  AddTrashRules(t);
  AddGiftRules(t);
  AddQuestRules(t);
  AddAlchemyRules(t);
  AddAccountRules(t);
  AddItemRules(t);
  AddStageRules(t);
  AddLotteryRules(t);
  AddShopRules(t);
  AddWardrobeRules(t);
  return t;
}

}  // namespace lantern::server
