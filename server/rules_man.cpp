// The man: his condition, rest, timed actions and neighbours' visits.
//
// Fullness falls 3 points every 10 minutes and stamina 1 point (while he is
// awake); resting gives back 1 point of stamina a minute up to 100. At 0
// fullness or stamina he falls sick; after an hour of being sick, fed and
// rested again (fullness 100, stamina 50), he recovers; sick for a day he
// dies. Away ends when its
// time has come. Nothing happens to a dead man, and while an action runs he
// neither dies nor leaves.
#include <algorithm>
#include <cmath>

#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/player_items.h"
#include "server/rules.h"

namespace lantern::server {

namespace {

// The status number goes to the client as man_status. At most one of these changes is made per
// AdvanceMan call, and from kDead only RezMan leads back here.
constexpr int64_t kNormal = 0, kSick = 1, kAway = 2, kDead = 9;
// Decay is slow: a fullness of 200 reaches 0 after 67 periods, a little over 11 hours, and a
// stamina of 100 after 100 periods, 16 hours 40 minutes awake.
constexpr int64_t kDecayPeriod = 600, kFullnessPerPeriod = 3, kStaminaPerPeriod = 1;
constexpr int64_t kRestPeriod = 60, kMaxStamina = 100, kMaxFullness = 200;
constexpr int64_t kSickToDead = kSecondsPerDay, kSickToWell = 3600;
constexpr int64_t kCheckEvery = 60;
constexpr int64_t kRiseManCoin = 2000;
constexpr int64_t kCoin = 2019980, kCash = 2019990;
constexpr int64_t kOfferChancePercent = 30;
constexpr int64_t kMaterialChancePercent = 25;

// Both fields must be set. The end time is not looked at, so an action past its end still counts
// as running until FinishOutcome clears the two fields.
bool ActionRunning(const Player& p) {
  return p.train_id > 0 && p.train_end_at.has_value();
}

// Brings decay, rest and status up to ctx.now, however long ago the last call was, and returns
// whether the player was changed. The steps build on each other: decay, then rest, then the
// starving test on the resulting figures, then the status.
bool AdvanceMan(AdvanceContext& ctx) {
  Player& p = ctx.player;
  const int64_t now = ctx.now;
  bool changed = false;
  if (p.man_status == kDead) {
    // The decay anchor follows the clock while he is dead, so the dead time is not charged as
    // hunger later.
    if (p.man_decay_at != now) p.man_decay_at = now, changed = true;
    return changed;
  }
  // An anchor that was never set or lies in the future restarts at now. Without this an unset one
  // would count as a huge number of periods and a future one could hold decay back.
  if (p.man_decay_at <= 0 || p.man_decay_at > now) {
    p.man_decay_at = now;
    changed = true;
  }
  int64_t periods = (now - p.man_decay_at) / kDecayPeriod;
  if (periods > 0) {
    // The anchor moves by whole periods only, so the rest of the time counts towards the next one.
    // After 1500 s two periods pass: fullness drops by 6, the anchor moves 1200 s and 300 s stay
    // on the count.
    p.man_decay_at += periods * kDecayPeriod;
    p.hungry_pt = std::max<int64_t>(0, p.hungry_pt - periods * kFullnessPerPeriod);
    // The present rest state decides for all the periods counted here; a resting man loses
    // fullness but no stamina.
    if (p.rest_status == 0) p.tired_pt = std::max<int64_t>(0, p.tired_pt - periods * kStaminaPerPeriod);
    changed = true;
  }
  if (p.rest_status != 0) {
    // Rest has its own anchor, handled like the decay one: missing or in the future, it starts at
    // now and gives nothing yet.
    if (!p.rest_anchor || *p.rest_anchor > now) p.rest_anchor = now, changed = true;
    int64_t rests = (now - *p.rest_anchor) / kRestPeriod;
    if (rests > 0) {
      *p.rest_anchor += rests * kRestPeriod;
      p.tired_pt = std::min(kMaxStamina, p.tired_pt + rests);
      changed = true;
    }
  }
  // Taken after decay and rest, so stamina regained in this same call can keep him from falling
  // sick.
  bool starving = p.hungry_pt <= 0 || p.tired_pt <= 0;
  if (starving && !p.zero_since) p.zero_since = now, changed = true;
  if (!starving && p.zero_since) p.zero_since.reset(), changed = true;

  // One branch runs per call. A man who comes back starving is therefore normal for now and falls
  // sick at the next call.
  if (p.man_status == kAway) {
    if (p.away_until && now >= *p.away_until) {
      p.man_status = kNormal;
      p.away_until.reset();
      changed = true;
    }
  } else if (p.man_status == kNormal) {
    if (starving) {
      p.man_status = kSick;
      // The sickness counts from this call, not from the moment a figure reached 0.
      p.sick_since = now;
      changed = true;
    }
  } else if (p.man_status == kSick) {
    // Recovery is tested before death, so a man who has been sick for over a day still gets well
    // if his figures are high enough by now.
    if (p.sick_since && now - *p.sick_since >= kSickToWell && p.hungry_pt >= 100 && p.tired_pt >= 50) {
      p.man_status = kNormal;
      p.sick_since.reset();
      changed = true;
    } else if (!p.sick_since) {
      p.sick_since = now;
      changed = true;
    } else if (now - *p.sick_since >= kSickToDead && !ActionRunning(p)) {
      // Death also ends the rest, so RezMan, which does not touch the rest fields, brings him back
      // awake.
      p.man_status = kDead;
      p.rest_status = 0;
      p.rest_anchor.reset();
      changed = true;
    }
  }
  return changed;
}

// ---- replies

json::Object ManStateFields(RuleContext& ctx) {
  // Not a plain read: for a living man it stores the next check time and marks the player changed.
  // A dead man gets -1 and no new check time.
  Player& p = *ctx.player;
  int64_t next = -1;
  if (p.man_status != kDead) {
    p.man_check_at = ctx.now + kCheckEvery;
    ctx.player_changed = true;
    next = NextCheckSeconds(std::optional<int64_t>(p.man_check_at), ctx.now);
  }
  return {{"man_status", p.man_status},
          {"tired_pt", p.tired_pt},
          {"hungry_pt", p.hungry_pt},
          {"next_refresh_man_status_time", next},
          {"game_coin", p.game_coin}};
}

RuleReply CheckManStatus(RuleContext& ctx) {
  return Ok(ManStateFields(ctx));
}

RuleReply SleepReply(const Player& p) {
  return Ok({{"rest_status", p.rest_status}, {"tired_pt", p.tired_pt}});
}

RuleReply GetTiredStatus(RuleContext& ctx) {
  return SleepReply(*ctx.player);
}

RuleReply StartRest(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (p.man_status == kAway || p.man_status == kDead) return Fail(code::kWrongState, "the man is not here");
  if (ActionRunning(p)) return Fail(code::kWrongState, "an action is under way");
  // Asking again while he rests keeps the old anchor, so the part of a minute already rested is
  // not lost. A sick man may rest too, which he needs to regain the stamina for recovery.
  if (p.rest_status == 0) {
    p.rest_status = 1;
    p.rest_anchor = ctx.now;
    ctx.player_changed = true;
  }
  return SleepReply(p);
}

// Allowed in any status, and without effect when he is awake. Dropping the anchor gives up a
// minute not yet complete.
RuleReply StopRest(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (p.rest_status != 0) {
    p.rest_status = 0;
    p.rest_anchor.reset();
    ctx.player_changed = true;
  }
  return SleepReply(p);
}

RuleReply RezMan(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (p.man_status != kDead) return Fail(code::kWrongState, "the man is not dead");
  if (p.game_coin < kRiseManCoin) return Fail(code::kCoinsShort, "not enough coins");
  SetItemCount(ctx.db, p, kCoin, p.game_coin - kRiseManCoin);
  // The status must change before ManStateFields runs, or the reply would carry the dead man's -1.
  // Both figures start above 0, so he does not fall sick again at once.
  p.man_status = kNormal;
  p.hungry_pt = 100;
  p.tired_pt = 50;
  p.sick_since.reset();
  p.zero_since.reset();
  p.man_decay_at = ctx.now;
  ctx.player_changed = true;
  return Ok(ManStateFields(ctx));
}

// ---- timed actions

int64_t UsesToday(RuleContext& ctx, int64_t train_id) {
  Statement st = ctx.db.Prepare("SELECT day, used FROM action_uses WHERE player_id = ? AND train_id = ?");
  st.Bind(1, ctx.player->id).Bind(2, train_id);
  if (!st.Step()) return 0;
  // A row from another day counts as no uses. It is not rewritten here; GoTraining does that at
  // the next use.
  return st.Int(0) == PlayerDay(*ctx.player, ctx.now) ? st.Int(1) : 0;
}

// No row and a row at 0 differ: LeftTimes treats both as not in the book, but NpcGiveTrain offers
// only specials without a row, so a used-up one is not offered again.
std::optional<int64_t> SpecialUsesLeft(RuleContext& ctx, int64_t train_id) {
  Statement st = ctx.db.Prepare("SELECT uses_left FROM specials WHERE player_id = ? AND train_id = ?");
  st.Bind(1, ctx.player->id).Bind(2, train_id);
  if (!st.Step()) return std::nullopt;
  return st.Int(0);
}

// Uses left today of a listed action; nothing when it is not in the player's book.
std::optional<int64_t> LeftTimes(RuleContext& ctx, const ActionRow& row) {
  if (row.GotItemID != 0) {
    auto left = SpecialUsesLeft(ctx, row.pkey);
    if (!left || *left <= 0) return std::nullopt;
    return left;
  }
  // An ordinary action that is used up gives 0, not nothing, so GetTrainList still lists it with
  // left_times 0.
  return std::max<int64_t>(0, row.Exectimes - UsesToday(ctx, row.pkey));
}

RuleReply GetTrainList(RuleContext& ctx) {
  json::Array list;
  for (const ActionRow& row : ctx.sheets.actions.Rows()) {
    auto left = LeftTimes(ctx, row);
    if (!left) continue;
    list.push_back(json::Object{{"train_id", row.pkey}, {"left_times", *left}});
  }
  return Ok({{"train_list", std::move(list)}});
}

// The same figure the book shows: halved from house level 14, doubled while
// the man is starving, exhausted or sick.
double ActionSeconds(const ActionRow& row, const Player& p) {
  double sec = p.house_lv >= 14 ? row.CostSec / 2 : row.CostSec;
  if (p.hungry_pt <= 0 || p.tired_pt <= 0 || p.man_status == kSick) sec *= 2;
  return std::max(1.0, sec);
}

// All refusals come before the first write, so a refused start costs neither coins nor a use.
RuleReply GoTraining(RuleContext& ctx) {
  auto train_id = ctx.IntField("train_id");
  if (!train_id) return Fail(code::kBadForm, "train_id must be an integer");
  const ActionRow* row = ctx.sheets.actions.Get(*train_id);
  if (!row) return Fail(code::kBadForm, "no such action");
  Player& p = *ctx.player;
  auto left = LeftTimes(ctx, *row);
  if (!left || *left <= 0) return Fail(code::kLimitReached, "no uses left today");
  if (p.train_id > 0 || p.train_end_at) return Fail(code::kWrongState, "an action is under way");
  if (p.man_status != kNormal && p.man_status != kSick) return Fail(code::kWrongState, "the man is not here");
  if (p.rest_status != 0) return Fail(code::kWrongState, "the man is resting");
  if (p.game_coin < row->PayCoin) return Fail(code::kCoinsShort, "not enough coins");

  SetItemCount(ctx.db, p, kCoin, p.game_coin - row->PayCoin);
  // The length is fixed at the start from his condition then; feeding or curing him later does not
  // shorten it. Fractions round up: 22.5 s becomes 23.
  auto seconds = static_cast<int64_t>(std::ceil(ActionSeconds(*row, p)));
  p.train_id = row->pkey;
  p.train_end_at = ctx.now + seconds;
  if (row->GotItemID != 0) {
    // A special's uses are a stock without a daily reset. LeftTimes has already refused a stock of
    // 0, so this does not go below it.
    ctx.db.Prepare("UPDATE specials SET uses_left = uses_left - 1 WHERE player_id = ? AND train_id = ?")
        .Bind(1, p.id)
        .Bind(2, row->pkey)
        .Run();
  } else {
    // One row per player and action holds only the latest day. With 3 uses stored for day 40, a
    // start on day 41 makes it 1 use on day 41, and the next start that day makes it 2.
    ctx.db
        .Prepare(
            "INSERT INTO action_uses (player_id, train_id, day, used) VALUES (?, ?, ?, 1) "
            "ON CONFLICT (player_id, train_id) DO UPDATE SET "
            "used = CASE WHEN day = excluded.day THEN used + 1 ELSE 1 END, day = excluded.day")
        .Bind(1, p.id)
        .Bind(2, row->pkey)
        .Bind(3, PlayerDay(p, ctx.now))
        .Run();
  }
  ctx.player_changed = true;
  return Ok({{"left_time", seconds}, {"game_coin", p.game_coin}});
}

// The outcome of a finished action: its stat rises by 3 to 6 (half while the
// man is starving or exhausted), fullness and stamina fall by the row's
// figures, and a special action pays its coins and item; an ordinary one
// brings home a material one time in four.
RuleReply FinishOutcome(RuleContext& ctx, const ActionRow* row, int64_t shop_coin) {
  Player& p = *ctx.player;
  int64_t chg[5] = {0, 0, 0, 0, 0};
  // In the same order as chg; an action's Type, 1 to 5, less one is the index into both. Any other
  // Type raises no stat.
  int64_t* stats[5] = {&p.int_pt, &p.power_pt, &p.dex_pt, &p.moral_pt, &p.charming_pt};
  int64_t got_item = 0, got_item_num = 0, got_coin = 0, got_total = 0;
  int64_t chg_hungry = 0, chg_tired = 0;
  if (row) {
    int64_t gain = ctx.random.Between(3, 6);
    // Tested before the action's own cost is taken off, so being worn out by this action does not
    // halve its gain. Integer division turns 3, 4, 5, 6 into 1, 2, 2, 3.
    if (p.hungry_pt <= 0 || p.tired_pt <= 0) gain /= 2;
    if (row->Type >= 1 && row->Type <= 5) {
      chg[row->Type - 1] = gain;
      *stats[row->Type - 1] += gain;
    }
    int64_t hungry = std::max<int64_t>(0, p.hungry_pt - row->Hungry);
    int64_t tired = std::max<int64_t>(0, p.tired_pt - row->Tired);
    // The reported change is what was really lost: with fullness 5 and a cost of 8 it is -5, not
    // -8.
    chg_hungry = hungry - p.hungry_pt;
    chg_tired = tired - p.tired_pt;
    p.hungry_pt = hungry;
    p.tired_pt = tired;
    if (row->GotCoin > 0) {
      got_coin = row->GotCoin;
      SetItemCount(ctx.db, p, kCoin, p.game_coin + got_coin);
    }
    if (row->GotItemID > 0) {
      got_item = row->GotItemID;
    } else if (ctx.random.Between(1, 100) <= kMaterialChancePercent) {
      auto pool = ctx.sheets.Materials();
      // Without materials in the sheets a lucky roll brings nothing, and the item fields stay 0.
      if (!pool.empty())
        got_item = pool[static_cast<size_t>(ctx.random.Between(0, int64_t(pool.size()) - 1))];
    }
    if (got_item > 0) {
      got_item_num = 1;
      got_total = AddItem(ctx.db, p, got_item, 1);
    }
  }
  // Clearing both fields makes a second collect fail in ActionRunning, so an outcome is paid once.
  p.train_id = 0;
  p.train_end_at.reset();
  ctx.player_changed = true;
  json::Object result{{"int_pt", p.int_pt},           {"power_pt", p.power_pt},
                      {"dex_pt", p.dex_pt},           {"moral_pt", p.moral_pt},
                      {"charming_pt", p.charming_pt}, {"hungry_pt", p.hungry_pt},
                      {"tired_pt", p.tired_pt},       {"game_coin", p.game_coin},
                      {"shop_coin", shop_coin},       {"got_item_total_num", got_total}};
  return Ok({{"chg_int_pt", chg[0]},
             {"chg_power_pt", chg[1]},
             {"chg_dex_pt", chg[2]},
             {"chg_moral_pt", chg[3]},
             {"chg_charming_pt", chg[4]},
             {"chg_hungry_pt", chg_hungry},
             {"chg_tired_pt", chg_tired},
             {"got_item", got_item},
             {"got_item_num", got_item_num},
             {"got_game_coin", got_coin},
             {"action_result", std::move(result)}});
}

RuleReply FinishTraining(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (!ActionRunning(p)) return Fail(code::kWrongState, "no action to collect");
  if (ctx.now < *p.train_end_at) return Fail(code::kWrongState, "the action has not ended");
  // Cash is untouched: -1 tells the client not to set it.
  return FinishOutcome(ctx, ctx.sheets.actions.Get(static_cast<int32_t>(p.train_id)), -1);
}

RuleReply PayFinishTraining(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (!ActionRunning(p)) return Fail(code::kWrongState, "no action under way");
  if (ctx.now >= *p.train_end_at) return Fail(code::kWrongState, "the action has already ended");
  // One Cash per minute begun: 60 s left cost 1, 61 s cost 2. The check above leaves at least one
  // second, so the price is never 0.
  int64_t price = (*p.train_end_at - ctx.now + 59) / 60;
  if (p.shop_coin < price) return Fail(code::kCashShort, "not enough Cash");
  SetItemCount(ctx.db, p, kCash, p.shop_coin - price);
  // Read after the payment, so the client gets the Cash total with the price already off.
  return FinishOutcome(ctx, ctx.sheets.actions.Get(static_cast<int32_t>(p.train_id)), p.shop_coin);
}

// ---- neighbours

RuleReply NpcGiveTrain(RuleContext& ctx) {
  Player& p = *ctx.player;
  // One offer at a time: the pending one is offered again.
  if (p.npc_offer_id != 0) return Ok({{"train_id", p.npc_offer_id}});
  std::vector<int32_t> open;
  for (const ActionRow& row : ctx.sheets.actions.Rows()) {
    if (row.GotItemID != 0 && !SpecialUsesLeft(ctx, row.pkey)) open.push_back(row.pkey);
  }
  // With nothing to offer no roll is made, so the random source does not advance. A train_id of 0
  // means no offer.
  if (open.empty() || ctx.random.Between(1, 100) > kOfferChancePercent) return Ok({{"train_id", 0}});
  p.npc_offer_id = open[static_cast<size_t>(ctx.random.Between(0, int64_t(open.size()) - 1))];
  p.npc_offer_at = ctx.now;
  ctx.player_changed = true;
  return Ok({{"train_id", p.npc_offer_id}});
}

RuleReply ConfirmTrain(RuleContext& ctx) {
  auto train_id = ctx.IntField("train_id");
  auto accept = ctx.Field("accept");
  if (!train_id) return Fail(code::kBadForm, "train_id must be an integer");
  if (!accept || (*accept != "0" && *accept != "1")) return Fail(code::kBadForm, "accept must be 0 or 1");
  Player& p = *ctx.player;
  // The test for 0 matters by itself: without it a train_id of 0 would match the empty offer.
  if (p.npc_offer_id == 0 || *train_id != p.npc_offer_id) return Fail(code::kWrongState, "no such offer");
  const ActionRow* row = ctx.sheets.actions.Get(*train_id);
  // Declining writes no specials row, so the same action can be offered again later. An accepted
  // one missing from the sheet is dropped without a grant, and the reply is still Ok.
  if (*accept == "1" && row) {
    ctx.db
        .Prepare(
            "INSERT INTO specials (player_id, train_id, uses_left) VALUES (?, ?, ?) "
            "ON CONFLICT (player_id, train_id) DO UPDATE SET uses_left = excluded.uses_left")
        .Bind(1, p.id)
        .Bind(2, row->pkey)
        .Bind(3, std::max<int64_t>(1, row->Exectimes))
        .Run();
  }
  p.npc_offer_id = 0;
  p.npc_offer_at.reset();
  ctx.player_changed = true;
  return Ok();
}

}  // namespace

void AddManRules(RuleTable& t) {
  // The handlers below apply no decay, rest or recovery themselves; they work on the figures as
  // AdvanceMan last left them.
  t.AddAdvance("man", AdvanceMan);
  t.Add("checkmanstatus", CheckManStatus);
  t.Add("gettiredstatus", GetTiredStatus);
  t.Add("startrest", StartRest);
  t.Add("stoprest", StopRest);
  t.Add("rezman", RezMan);
  t.Add("gettrainlist", GetTrainList);
  t.Add("gotraining", GoTraining);
  t.Add("finishtraining", FinishTraining);
  t.Add("payfinishtraining", PayFinishTraining);
  t.Add("npcgivetrain", NpcGiveTrain);
  t.Add("confirmtrain", ConfirmTrain);
}

}  // namespace lantern::server
