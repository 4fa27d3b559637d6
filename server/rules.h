// What a feature's rules see of a request, what they answer, and the dispatch
// table from control word to rule. Each feature has its own rules file
// (rules_<feature>.cpp) with one Add<Feature>Rules call that adds its control
// words and, when the feature changes with time, its advance step; control
// words without a rule are answered "not implemented".
//
// Before any rule runs, every advance step brings the player up to the
// request's time from the stored due times (energy refills, the man's decay
// and condition, trash, cat deliveries, ripening), in the order the steps
// were added. Rules therefore only ever see a player as of now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/json/value.h"
#include "server/database.h"
#include "server/form.h"
#include "server/password.h"
#include "server/player_store.h"
#include "server/random.h"
#include "server/sheets.h"

namespace lantern::server {

struct ServerSettings {
  HashCost hash_cost = HashCost::Interactive;
};

// A rule's answer: the code and message of the reply head, then the record's
// own keys.
struct RuleReply {
  std::string code;
  std::string msg;
  json::Object fields;
};
RuleReply Ok(json::Object fields = {});
RuleReply Fail(std::string_view code, std::string msg);

struct RuleContext {
  const ParsedForm& form;
  std::string_view ctrl;
  std::string_view udid;
  Database& db;
  const Sheets& sheets;
  const ServerSettings& settings;
  int64_t now;  // seconds since the epoch, the server's clock (or the test clock)
  Random& random;
  // The device's profile, loaded (and brought up to now) before a rule that
  // needs one runs; written back after it when player_changed is set.
  std::optional<Player> player;
  bool player_changed = false;

  std::optional<std::string_view> Field(std::string_view name) const { return form.Get(name); }
  // A field holding a decimal 32-bit integer; nothing when absent or not one.
  std::optional<int32_t> IntField(std::string_view name) const;
};

using RuleFn = RuleReply (*)(RuleContext&);

// What an advance step sees: the store, the sheets and the player to bring up
// to `now`.
struct AdvanceContext {
  Database& db;
  const Sheets& sheets;
  Player& player;
  int64_t now;
  Random& random;
};
// Applies what happened between the player's stored due times and now;
// returns true when it changed the player (which is then saved).
using AdvanceFn = bool (*)(AdvanceContext&);

struct Rule {
  RuleFn fn = nullptr;
  bool needs_profile = true;  // refused with "no profile" when the device has none
};

class RuleTable {
 public:
  void Add(std::string_view ctrl, RuleFn fn, bool needs_profile = true);
  const Rule* Find(std::string_view ctrl) const;

  void AddAdvance(std::string_view name, AdvanceFn fn);
  // Runs every advance step in order; true when any changed the player.
  bool Advance(AdvanceContext& ctx) const;

 private:
  std::unordered_map<std::string, Rule> rules_;
  std::vector<std::pair<std::string, AdvanceFn>> advance_;
};

// The table of every feature's rules.
RuleTable BuildRuleTable();

void AddAccountRules(RuleTable& table);
void AddItemRules(RuleTable& table);
void AddStageRules(RuleTable& table);
void AddEnergyRules(RuleTable& table);
void AddManRules(RuleTable& table);
void AddHouseRules(RuleTable& table);
void AddCatRules(RuleTable& table);
void AddTrashRules(RuleTable& table);
void AddGiftRules(RuleTable& table);
void AddAlchemyRules(RuleTable& table);
void AddQuestRules(RuleTable& table);
void AddLotteryRules(RuleTable& table);
void AddShopRules(RuleTable& table);
void AddWardrobeRules(RuleTable& table);

// A new profile's first quest, offered from the start.
void OfferFirstQuest(const Sheets& sheets, Player& p, int64_t now);

}  // namespace lantern::server
