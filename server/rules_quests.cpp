// The bird's requests: one quest at a time, offered, accepted, handed in or
// let go, each state lasting until its due time (quest_until).
//
// The cycle: none (10 minutes) -> offered (an hour) -> none again, unless the
// player accepts (4 hours to hand the items in) or refuses (none again). An
// accepted quest whose time runs out fails into none. Handing in takes the
// items asked for once, pays the rewards and moves the camp balance towards
// the quest's side. The advance step walks the states from their due times
// to now, so a player back after a long absence finds the state the cycle
// has reached.
#include <algorithm>

#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

constexpr int64_t kOffered = 0, kAccepted = 1, kNone = -1;
constexpr int64_t kOfferSeconds = 3600, kAcceptedSeconds = 4 * 3600, kRestSeconds = 600;
constexpr int64_t kCampStep = 100, kCampLimit = 5000;
constexpr int32_t kLightCamp = 2, kDarkCamp = 3;
// What the client is told while there is no quest (any status from 2 up).
constexpr int64_t kNoQuestStatus = 2;

void Offer(const Sheets& sheets, Random& random, Player& p, int64_t at) {
  const auto& rows = sheets.quests.Rows();
  if (rows.empty()) {
    // Nothing to offer: look again after the rest.
    p.quest_status = kNone;
    p.quest_id = 0;
    p.quest_until = at + kRestSeconds;
    return;
  }
  p.quest_status = kOffered;
  p.quest_id = rows[static_cast<size_t>(random.Between(0, int64_t(rows.size()) - 1))].pkey;
  p.quest_until = at + kOfferSeconds;
}

void Rest(Player& p, int64_t at) {
  p.quest_status = kNone;
  p.quest_id = 0;
  p.quest_until = at + kRestSeconds;
}

bool AdvanceQuest(AdvanceContext& ctx) {
  Player& p = ctx.player;
  bool changed = false;
  if (!p.quest_until) {
    // A state without a due time (an old row, a hand-set state) starts now.
    if (p.quest_status == kOffered) {
      p.quest_until = ctx.now + kOfferSeconds;
    } else if (p.quest_status == kAccepted) {
      p.quest_until = ctx.now + kAcceptedSeconds;
    } else {
      p.quest_until = ctx.now;
    }
    changed = true;
  }
  while (ctx.now >= *p.quest_until) {
    int64_t at = *p.quest_until;
    if (p.quest_status == kOffered || p.quest_status == kAccepted) {
      Rest(p, at);
    } else {
      // Whole rest-and-offer cycles that passed unseen are skipped at once.
      constexpr int64_t kCycle = kRestSeconds + kOfferSeconds;
      at += (ctx.now - at) / kCycle * kCycle;
      Offer(ctx.sheets, ctx.random, p, at);
    }
    changed = true;
  }
  return changed;
}

json::Object StateFields(const Player& p, int64_t now) {
  const bool active = p.quest_status == kOffered || p.quest_status == kAccepted;
  return {{"left_time", NextCheckSeconds(p.quest_until, now)},
          {"status", active ? p.quest_status : kNoQuestStatus},
          {"work_id", active ? p.quest_id : 0}};
}

RuleReply CheckWork(RuleContext& ctx) {
  return Ok(StateFields(*ctx.player, ctx.now));
}

RuleReply GetWork(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (p.quest_status != kOffered) return Fail(code::kWrongState, "no quest is offered");
  p.quest_status = kAccepted;
  p.quest_until = ctx.now + kAcceptedSeconds;
  ctx.player_changed = true;
  return Ok(StateFields(p, ctx.now));
}

RuleReply DenyWork(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (p.quest_status != kOffered) return Fail(code::kWrongState, "no quest is offered");
  Rest(p, ctx.now);
  ctx.player_changed = true;
  return Ok(StateFields(p, ctx.now));
}

RuleReply FinishWork(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (p.quest_status != kAccepted) return Fail(code::kWrongState, "no quest has been accepted");
  const QuestRow* row = ctx.sheets.quests.Get(static_cast<int32_t>(p.quest_id));
  if (!row) return Fail(code::kWrongState, "the quest is no longer known");
  if (row->Item_01 > 0 && row->ItemCount_01 > 0) {
    if (ItemCount(ctx.db, p, row->Item_01) < row->ItemCount_01)
      return Fail(code::kNotEnoughItems, "the items asked for are not held");
    AddItem(ctx.db, p, row->Item_01, -int64_t{row->ItemCount_01});
  }
  if (row->RewardCount_01 > 0) AddItem(ctx.db, p, item::kCoin, row->RewardCount_01);
  if (row->RewardCount_02 > 0) AddItem(ctx.db, p, item::kStone, row->RewardCount_02);
  int64_t prize_total = 0;
  if (row->Reward_03 > 0) {
    prize_total = row->RewardCount_03 > 0 ? AddItem(ctx.db, p, row->Reward_03, row->RewardCount_03)
                                          : ItemCount(ctx.db, p, row->Reward_03);
  }
  if (row->Type == kLightCamp) p.campindex = std::min(kCampLimit, p.campindex + kCampStep);
  if (row->Type == kDarkCamp) p.campindex = std::max(-kCampLimit, p.campindex - kCampStep);
  Rest(p, ctx.now);
  ctx.player_changed = true;
  json::Object fields = StateFields(p, ctx.now);
  fields.emplace_back("game_coin", p.game_coin);
  fields.emplace_back("item_2013010", ItemCount(ctx.db, p, item::kStone));
  fields.emplace_back("prize03", row->Reward_03 > 0 ? row->Reward_03 : 0);
  fields.emplace_back("prize03_num", prize_total);
  fields.emplace_back("campindex", p.campindex);
  return Ok(std::move(fields));
}

}  // namespace

// A new profile's first quest: the sheet's first row, offered at once (the
// tutorial shows it).
void OfferFirstQuest(const Sheets& sheets, Player& p, int64_t now) {
  if (sheets.quests.Rows().empty()) return;
  p.quest_status = kOffered;
  p.quest_id = sheets.quests.Rows().front().pkey;
  p.quest_until = now + kOfferSeconds;
}

void AddQuestRules(RuleTable& t) {
  t.AddAdvance("quest", AdvanceQuest);
  t.Add("chkwork", CheckWork);
  t.Add("getwork", GetWork);
  t.Add("denywork", DenyWork);
  t.Add("finishwork", FinishWork);
}

}  // namespace lantern::server
