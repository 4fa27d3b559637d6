// Account and login rules: the login reply with the daily gift, creating a
// profile, naming the man, the transfer password, deletion and its cancelling,
// and moving a profile to another device.
#include <algorithm>
#include <string>

#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/item_ids.h"
#include "server/lottery_day.h"
#include "server/player_items.h"
#include "server/rules.h"
#include "server/starting_state.h"

namespace lantern::server {

namespace {

constexpr size_t kMaxNameChars = 16;
// SetManName compares against this text, so it must match the name an unnamed man is stored with.
constexpr std::string_view kUnnamedMan = "Hold";  // the client's placeholder until the man is named
constexpr size_t kMaxPasswordChars = 32;
constexpr int64_t kDeletionDelay = 7 * kSecondsPerDay;
constexpr int64_t kDailyCycle = 7;
constexpr int64_t kManDead = 9;
constexpr int kLinkCodeTries = 32;
constexpr uint32_t kLinkCodeMin = 10000000, kLinkCodeEnd = 100000000;  // eight digits
// Failures are counted per device and per link code, each against this limit, within
// kTransferWindow seconds.
constexpr int64_t kMaxTransferFailures = 5;
constexpr int64_t kTransferWindow = 600;

bool HasControlChar(std::string_view s) {
  // The parameter is unsigned because a signed char would make the bytes of non-ASCII UTF-8 text
  // negative, and the test below 0x20 would then refuse them.
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Names are shown in rich-text labels, so the tag brackets are refused too.
bool ValidName(std::string_view s) {
  // The length limit applies to code points, not bytes. A name made only of spaces is refused by
  // the last test.
  size_t n = CodePointCount(s);
  return n >= 1 && n <= kMaxNameChars && !HasControlChar(s) &&
         s.find_first_of("<>") == std::string_view::npos &&
         s.find_first_not_of(' ') != std::string_view::npos;
}

bool ValidPassword(std::string_view s) {
  size_t n = CodePointCount(s);
  return n >= 1 && n <= kMaxPasswordChars && !HasControlChar(s);
}

// Reads the player as it stands, so anything that changes balances has to run before it. The
// ticket count is looked up through ItemCount, which is why the database is needed.
json::Value ProfileRecord(RuleContext& ctx, const Player& p) {
  return json::Object{
      {"id", p.id},
      {"uid", p.id},
      {"playername", p.playername},
      {"level", p.level},
      {"exp", p.exp},
      {"days", p.login_days},
      {"energy", p.energy},
      {"energy_upper_bound", p.energy_cap},
      {"energy_time", FormatTime(p.energy_anchor)},
      {"shop_coin", p.shop_coin},
      {"game_coin", p.game_coin},
      {"campindex", p.campindex},
      {"manname", p.manname},
      {"rest_status", p.rest_status},
      {"good_pt", p.good_pt},
      {"hungry_pt", p.hungry_pt},
      {"tired_pt", p.tired_pt},
      {"int_pt", p.int_pt},
      {"power_pt", p.power_pt},
      {"dex_pt", p.dex_pt},
      {"moral_pt", p.moral_pt},
      {"charming_pt", p.charming_pt},
      {"man_clothes1", p.clothes1},
      {"man_clothes2", p.clothes2},
      {"man_clothes3", p.clothes3},
      {"status", p.status},
      {"created_at", FormatTime(p.created_at)},
      {"updated_at", FormatTime(p.updated_at)},
      {"is_suicide", p.is_suicide != 0},
      {"suicide_time", p.suicide_at ? FormatTime(*p.suicide_at) : std::string()},
      {"trash_num", p.trash_num},
      {"house_lv", p.house_lv},
      {"energy_ticket", ItemCount(ctx.db, p, item::kETicket)},
  };
}

// On the first login of the player's calendar day the next day of the gift
// cycle is given; returns its position in the cycle, or -1 when today's gift
// was already given. A day is only granted after the last one granted, so a
// device moved to a zone further west cannot take the same day twice.
int64_t GrantDailyGift(RuleContext& ctx, Player& p) {
  // The day number comes from PlayerDay, so it is the player's day and not the server's that
  // decides.
  int64_t today = PlayerDay(p, ctx.now);
  if (today <= p.last_login_day) return -1;
  // The streak counts gifts since the start and is never reduced here: a streak of 8 gives index
  // 1, which reads sheet row 2. Days without a login do not restart the cycle.
  int64_t index = p.daily_streak % kDailyCycle;
  if (const DailyGiftRow* row = ctx.sheets.daily_gifts.Get(static_cast<int32_t>(index + 1))) {
    AddItem(ctx.db, p, item::kCoin, row->game_coin);
    AddItem(ctx.db, p, item::kCash, row->shop_coin);
    if (row->Item_01 > 0 && row->ItemCount_01 > 0) AddItem(ctx.db, p, row->Item_01, row->ItemCount_01);
  }
  // The day is used up even when the sheet has no row for it, so a gap in the sheet gives nothing
  // but does not hold up the cycle.
  p.daily_streak += 1;
  p.login_days += 1;
  p.last_login_day = today;
  return index;
}

// A successful reply, not a refusal: available 0 is what tells the client that there is no
// profile. It serves both a device without one and a profile deleted during this login.
RuleReply NoProfileLogin() {
  return Ok({{"link_code", -1}, {"available", 0}, {"daily_bonus", -1}});
}

RuleReply InitLogin(RuleContext& ctx) {
  if (!ctx.player) return NoProfileLogin();
  Player& p = *ctx.player;
  // A deletion requested through SetSuicide is carried out here, at the first login at or after
  // its due time.
  if (p.is_suicide && p.suicide_at && *p.suicide_at <= ctx.now) {
    DeletePlayer(ctx.db, p.id);
    // The loaded copy is dropped and the flag cleared so that the deleted player is not written
    // back after the rule.
    ctx.player.reset();
    ctx.player_changed = false;
    return NoProfileLogin();
  }
  // Runs before the reply is built, so the profile record already shows the balances with today's
  // gift in them.
  int64_t daily = GrantDailyGift(ctx, p);
  if (daily >= 0) ctx.player_changed = true;
  int64_t gacha_left = FreeDrawSecondsLeft(p, ctx.now);
  // A dead man has no next check, which is sent as -1.
  int64_t status_left =
      p.man_status == kManDead ? -1 : NextCheckSeconds(std::optional<int64_t>(p.man_check_at), ctx.now);
  return Ok({
      {"link_code", p.link_code},
      {"available", 1},
      {"daily_bonus", daily},
      {"six_hour_bonus", std::max<int64_t>(0, p.gift_at - ctx.now)},
      {"user_profile", ProfileRecord(ctx, p)},
      {"current_time", ctx.now},
      {"energy_time_left", EnergySecondsLeft(p, ctx.now)},
      {"notices", json::Array{}},
      {"cat_level", p.cat_level},
      {"gacha_status", gacha_left},
      // An action id without an end time would read as a finished action.
      {"train_id", p.train_end_at ? p.train_id : 0},
      {"train_time_left", SecondsLeft(p.train_end_at, ctx.now)},
      {"man_status", p.man_status},
      {"next_refresh_man_status_time", status_left},
      {"greenpot_time_left", SecondsLeft(p.green_at, ctx.now)},
      {"purplepot_time_left", SecondsLeft(p.purple_at, ctx.now)},
      {"treeladder_time_left", SecondsLeft(p.tree_at, ctx.now)},
  });
}

RuleReply InitProfile(RuleContext& ctx) {
  // This rule is registered to run without a profile, so it has to refuse an existing one itself.
  if (ctx.player) return Fail(code::kWrongState, "this device already has a profile");
  auto name = ctx.Field("playername");
  auto manname = ctx.Field("manname");
  if (!name || !ValidName(*name))
    return Fail(code::kBadForm, "playername must be 1 to 16 characters, no < >");
  if (!manname || !ValidName(*manname))
    return Fail(code::kBadForm, "manname must be 1 to 16 characters, no < >");
  // A code already in use costs one try. After 32 taken codes in a row the request fails and no
  // profile is created.
  for (int i = 0; i < kLinkCodeTries; ++i) {
    int64_t link = RandomBelow(kLinkCodeMin, kLinkCodeEnd);
    if (FindPlayerByLinkCode(ctx.db, link)) continue;
    CreateProfile(ctx.db, ctx.sheets, std::string(ctx.udid), std::string(*name), std::string(*manname), link,
                  ctx.now);
    return Ok();
  }
  return Fail(code::kInternal, "no free link code");
}

// The man is named once: until then his name is the placeholder the profile
// was created with.
RuleReply SetManName(RuleContext& ctx) {
  auto name = ctx.Field("manname");
  if (!name || !ValidName(*name)) return Fail(code::kBadForm, "manname must be 1 to 16 characters, no < >");
  // A manname other than the placeholder, given at InitProfile, closes this step from the start.
  if (ctx.player->manname != kUnnamedMan) return Fail(code::kWrongState, "the man already has a name");
  ctx.player->manname = std::string(*name);
  ctx.player_changed = true;
  return Ok();
}

RuleReply SetPassword(RuleContext& ctx) {
  auto password = ctx.Field("password");
  if (!password || !ValidPassword(*password))
    return Fail(code::kBadForm, "password must be 1 to 32 characters");
  auto hash = HashPassword(*password, ctx.settings.hash_cost);
  if (!hash) return Fail(code::kInternal, "cannot hash the password");
  // Until a hash is stored here, TransferAccount refuses the profile whatever password is sent.
  ctx.player->pw_hash = std::move(*hash);
  ctx.player_changed = true;
  return Ok();
}

RuleReply SetSuicide(RuleContext& ctx) {
  Player& p = *ctx.player;
  // Asking again keeps the first due time and does not start the delay anew: a second request one
  // day later is told six days remain.
  if (!p.is_suicide || !p.suicide_at) {
    p.is_suicide = 1;
    p.suicide_at = ctx.now + kDeletionDelay;
    ctx.player_changed = true;
  }
  return Ok({{"died_left_time", *p.suicide_at - ctx.now}});
}

RuleReply CancelSuicide(RuleContext& ctx) {
  Player& p = *ctx.player;
  if (!p.is_suicide) return Fail(code::kWrongState, "no deletion is pending");
  // The flag and the time are cleared together, since InitLogin deletes only when both are set.
  p.is_suicide = 0;
  p.suicide_at.reset();
  ctx.player_changed = true;
  return Ok({{"died_left_time", -1}});
}

int64_t RecentFailures(Database& db, const std::string& subject, int64_t now) {
  Statement st = db.Prepare("SELECT COUNT(*) FROM transfer_failures WHERE subject = ? AND at > ?");
  // A failure exactly as old as the window no longer counts: at time 1000 one from 400 is out and
  // one from 401 is in. The cleanup in TransferAccount uses the same boundary.
  st.Bind(1, std::string_view(subject)).Bind(2, now - kTransferWindow);
  return st.Step() ? st.Int(0) : 0;
}

void RecordFailure(Database& db, const std::string& subject, int64_t now) {
  db.Prepare("INSERT INTO transfer_failures (subject, at) VALUES (?, ?)")
      .Bind(1, std::string_view(subject))
      .Bind(2, now)
      .Run();
}

void ClearFailures(Database& db, const std::string& subject) {
  db.Prepare("DELETE FROM transfer_failures WHERE subject = ?").Bind(1, std::string_view(subject)).Run();
}

// Checks the form, then the failure limits, then the code and password, and only after that moves
// the profile. The order matters: a blocked request never reaches the password check.
RuleReply TransferAccount(RuleContext& ctx) {
  auto code_text = ctx.Field("link_code");
  auto password = ctx.Field("password");
  // The client reads a code it was told succeeded as a decimal number.
  if (!code_text || code_text->empty() || code_text->size() > 9 ||
      code_text->find_first_not_of("0123456789") != std::string_view::npos) {
    return Fail(code::kBadForm, "link_code must be decimal digits");
  }
  if (!password) return Fail(code::kBadForm, "password missing");
  // At most nine digits get this far, so the conversion cannot overflow. Leading zeros disappear,
  // so 012345678 and 12345678 share one failure count below.
  int64_t link = std::stoll(std::string(*code_text));
  const std::string by_device = "udid:" + std::string(ctx.udid);
  const std::string by_code = "code:" + std::to_string(link);

  ctx.db.Prepare("DELETE FROM transfer_failures WHERE at <= ?").Bind(1, ctx.now - kTransferWindow).Run();
  // A blocked request is not recorded as a failure, so repeating it does not lengthen the block.
  // Five failures on either subject are enough, even if the other has none.
  if (RecentFailures(ctx.db, by_device, ctx.now) >= kMaxTransferFailures ||
      RecentFailures(ctx.db, by_code, ctx.now) >= kMaxTransferFailures) {
    return Fail(code::kTooManyAttempts, "too many failed transfers; try again later");
  }
  // Every refusal from here on counts against both the device and the code. The limit works only
  // if these rows are kept although the rule answers with a failure.
  auto fail = [&](std::string_view code, std::string msg) {
    RecordFailure(ctx.db, by_device, ctx.now);
    RecordFailure(ctx.db, by_code, ctx.now);
    return Fail(code, std::move(msg));
  };
  std::optional<Player> target = FindPlayerByLinkCode(ctx.db, link);
  if (!target) return fail(code::kNoProfile, "unknown link code");
  // An empty hash means that no password was set, and it is refused before VerifyPassword is
  // called.
  if (target->pw_hash.empty() || !VerifyPassword(target->pw_hash, *password)) {
    return fail(code::kWrongPassword, "wrong password");
  }
  ClearFailures(ctx.db, by_device);
  ClearFailures(ctx.db, by_code);
  // The profile is already on this device, so there is nothing to move or save.
  if (target->udid == ctx.udid) return Ok();
  // The requester's own profile is kept, detached from the device; it can be
  // brought back with its own link code and password.
  if (ctx.player) {
    // The old profile lets go of the device before the new one takes it, so the two never hold the
    // same udid.
    ctx.player->udid.reset();
    ctx.player->updated_at = ctx.now;
    SavePlayer(ctx.db, *ctx.player);
    // It was saved just above, so the context is emptied and nothing is written back after the
    // rule.
    ctx.player.reset();
    ctx.player_changed = false;
  }
  // A profile holds one udid, so this also takes it away from the device it was on. Its link code
  // and password are left as they were.
  target->udid = std::string(ctx.udid);
  target->updated_at = ctx.now;
  SavePlayer(ctx.db, *target);
  return Ok();
}

}  // namespace

// The three rules added with false test ctx.player themselves. The others use it without a test,
// so they must keep the default that requires a profile.
void AddAccountRules(RuleTable& t) {
  t.Add("init_login", InitLogin, false);
  t.Add("init_profile", InitProfile, false);
  t.Add("setmanname", SetManName);
  t.Add("setpassword", SetPassword);
  t.Add("setsuicide", SetSuicide);
  t.Add("cancelsuicide", CancelSuicide);
  t.Add("transacc", TransferAccount, false);
}

}  // namespace lantern::server
