/*
 * Runs one admin command against an existing store and returns an exit code: 0 for success, 1 when
 * the database or player is missing or the store fails, 2 for wrong arguments. RunAdmin handles
 * the commands without a player first, then opens a transaction, loads the player by udid and
 * hands over to Show, SetPlayer, SetTimer or SetQuest. Those setters check all their input before
 * changing the Player, save it themselves and return a code; the commit happens only on 0.
 */
#include "server/admin.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/json/value.h"
#include "server/database.h"
#include "server/game_server.h"
#include "server/game_time.h"
#include "server/item_ids.h"
#include "server/player_items.h"
#include "server/player_store.h"
#include "server/schema.h"

namespace lantern::server {

namespace {

// Accepts the text only if all of it is one decimal number that fits 64 bits. "-1" passes; "",
// "+5", " 5", "12ab" and an overflowing number give nullopt.
std::optional<int64_t> ParseInt(const std::string& s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// The player fields set-player may change, with the values each may take.
// Only these names ever reach the player row.
struct SettableField {
  // Usually equal to column, but npc_offer shows that the typed name may differ from the column it
  // sets.
  const char* name;  // as typed
  const char* column;
  // Both ends are allowed values.
  int64_t lo, hi;
};
// Each column here, apart from energy, must be one that IntColumn finds, since SetPlayer writes
// through its result without a null check.
constexpr SettableField kSettable[] = {
    {"house_lv", "house_lv", 1, 99},
    {"cat_level", "cat_level", 1, 99},
    {"man_status", "man_status", 0, 9},
    {"hungry_pt", "hungry_pt", 0, 200},
    {"tired_pt", "tired_pt", 0, 100},
    {"good_pt", "good_pt", 0, 57000},
    {"int_pt", "int_pt", 0, INT32_MAX},
    {"power_pt", "power_pt", 0, INT32_MAX},
    {"dex_pt", "dex_pt", 0, INT32_MAX},
    {"moral_pt", "moral_pt", 0, INT32_MAX},
    {"charming_pt", "charming_pt", 0, INT32_MAX},
    {"rest_status", "rest_status", 0, 1},
    {"clothes1", "clothes1", 0, INT32_MAX},
    {"clothes2", "clothes2", 0, INT32_MAX},
    {"clothes3", "clothes3", 0, INT32_MAX},
    {"trash_num", "trash_num", 0, 99},
    {"campindex", "campindex", -5000, 5000},
    {"cat_full", "cat_full", 0, 200},
    {"energy", "energy", 0, INT32_MAX},
    {"game_coin", "game_coin", 0, INT32_MAX},
    {"shop_coin", "shop_coin", 0, INT32_MAX},
    {"npc_offer", "npc_offer_id", 0, INT32_MAX},  // the neighbour's pending offer (an action id; 0 none)
};

// The timers set-timer may set: the player's due time of each kind.
struct TimerKind {
  const char* name;
  const char* column;
};
// A column may be an optional time or a plain integer; Show and SetTimer try OptionalColumn first
// and IntColumn second. The kind names are also the keys of the timers object that Show prints.
constexpr TimerKind kTimers[] = {
    {"gift", "gift_at"},    {"green", "green_at"},      {"purple", "purple_at"},
    {"tree", "tree_at"},    {"train", "train_end_at"},  {"brew", "brew_end_at"},
    {"cat", "cat_next_at"}, {"trash", "trash_next_at"}, {"quest", "quest_until"},
};

// The admin's "now" for a player: the server's clock, or the player's own
// when a test clock has carried it further.
int64_t PlayerNow(const Player& p, int64_t server_now) {
  // With the server at 1000 and the player's clock at 1600 this gives 1600, so a command never
  // moves a player's clock backwards.
  return std::max(server_now, p.clock_at);
}

// Builds the JSON of the show command. It reads one moment at the start and measures each timer
// from it, and it leaves the Player as it was.
json::Value Show(Database& db, Player& p, int64_t server_now) {
  const int64_t now = PlayerNow(p, server_now);
  json::Array items;
  for (const auto& [id, nums] : StoredItems(db, p.id))
    items.push_back(json::Object{{"item_id", id}, {"nums", nums}});
  // These three are added through ItemCount, which is given the Player as well as the store, and
  // follow the stored items in the list.
  for (int32_t id : {item::kEnergy, item::kCoin, item::kCash})
    items.push_back(json::Object{{"item_id", id}, {"nums", ItemCount(db, p, id)}});
  json::Array stages;
  for (const auto& [id, status] : StoredStages(db, p.id))
    stages.push_back(json::Object{{"stage_id", id}, {"status", status}});
  // What the cats have brought and the player has not collected yet.
  json::Array cat_bag;
  // Sorted by item_id, so the output of two runs can be compared. Bound parameters count from 1,
  // result columns from 0.
  Statement bag = db.Prepare("SELECT item_id, nums FROM cat_bag WHERE player_id = ? ORDER BY item_id");
  bag.Bind(1, p.id);
  while (bag.Step()) cat_bag.push_back(json::Object{{"item_id", bag.Int(0)}, {"nums", bag.Int(1)}});
  json::Object timers;
  for (const TimerKind& t : kTimers) {
    // Stays empty when an optional timer is not set, and SecondsLeft is given that empty value.
    std::optional<int64_t> due;
    if (auto* opt = OptionalColumn(p, t.column)) {
      due = *opt;
    } else if (auto* at = IntColumn(p, t.column)) {
      due = *at;
    }
    timers.emplace_back(t.name, SecondsLeft(due, now));
  }
  // Energy has no due time in kTimers; its remaining seconds are worked out from the player's
  // energy fields.
  timers.emplace_back("energy", EnergySecondsLeft(p, now));
  return json::Object{{"now", now},
                      {"player", PlayerColumns(p)},
                      {"items", std::move(items)},
                      {"stages", std::move(stages)},
                      {"cat_bag", std::move(cat_bag)},
                      {"timers", std::move(timers)}};
}

// Looks the field up in kSettable, checks the value against that entry's range and writes it to
// the column. Both refusals return 2 before the player is touched.
int SetPlayer(Database& db, Player& p, const std::string& field, const std::string& text, int64_t server_now,
              std::ostream& err) {
  const SettableField* f = nullptr;
  for (const auto& s : kSettable) {
    if (field == s.name) f = &s;
  }
  if (!f) {
    err << "set-player: FIELD is one of";
    for (const auto& s : kSettable) err << ' ' << s.name;
    err << '\n';
    return 2;
  }
  auto value = ParseInt(text);
  // The null test comes first, so the value is read only when the text was a number.
  if (!value || *value < f->lo || *value > f->hi) {
    err << "set-player: " << field << " takes an integer from " << f->lo << " to " << f->hi << '\n';
    return 2;
  }
  // The player's clock is brought up to now before the change, so the energy anchor below and the
  // saved clock name the same moment.
  p.clock_at = PlayerNow(p, server_now);
  if (field == "energy") {
    // Refilling counts from now, as if the energy had just been spent.
    p.energy = std::min(*value, p.energy_cap);
    // The range in the table lets larger numbers through, but the cap limits them: 500 with a cap
    // of 100 stores 100.
    p.energy_anchor = p.clock_at;
  } else {
    *IntColumn(p, f->column) = *value;
  }
  SavePlayer(db, p);
  return 0;
}

// Sets one due time, given as seconds from the player's now. -1 clears the timer and 0 makes it
// due at once.
int SetTimer(Database& db, Player& p, const std::string& kind, const std::string& text, int64_t server_now,
             std::ostream& err) {
  const TimerKind* t = nullptr;
  for (const auto& k : kTimers) {
    if (kind == k.name) t = &k;
  }
  if (!t) {
    err << "set-timer: KIND is one of";
    for (const auto& k : kTimers) err << ' ' << k.name;
    err << '\n';
    return 2;
  }
  auto seconds = ParseInt(text);
  // 100LL makes the product 64 bits wide: a hundred years of seconds is about 3.15 billion, more
  // than a 32-bit int can hold.
  if (!seconds || *seconds < -1 || *seconds > 100LL * 365 * kSecondsPerDay) {
    err << "set-timer: SECONDS is -1 (none) or a number of seconds from now\n";
    return 2;
  }
  p.clock_at = PlayerNow(p, server_now);
  std::optional<int64_t> due;
  // At clock 1000, 60 gives a due time of 1060, while -1 leaves it empty.
  if (*seconds >= 0) due = p.clock_at + *seconds;
  if (auto* opt = OptionalColumn(p, t->column)) {
    *opt = due;
  } else {
    // The gift box always has a time: "none" means ready now.
    *IntColumn(p, t->column) = due.value_or(p.clock_at);
  }
  SavePlayer(db, p);
  return 0;
}

// The bird's request: STATUS 0 offered, 1 accepted, any other value none;
// WORK_ID a quest of the sheet's ids (0 with none); SECONDS until the state ends.
int SetQuest(Database& db, Player& p, const std::vector<std::string>& args, int64_t server_now,
             std::ostream& err) {
  // The indexes are valid because RunAdmin lets set-quest through only with five words, which
  // leaves three after the command and the udid.
  auto status = ParseInt(args[0]);
  auto work = ParseInt(args[1]);
  auto seconds = ParseInt(args[2]);
  if (!status || !work || !seconds || *status < -1 || *status > 9 || *work < 0 || *work > INT32_MAX ||
      *seconds < 0 || *seconds > 100LL * 365 * kSecondsPerDay) {
    err << "set-quest: STATUS (-1..9) WORK_ID (a quest id, 0 for none) SECONDS (from now)\n";
    return 2;
  }
  const bool active = *status == 0 || *status == 1;
  // An active request without a quest id is refused, while an inactive one may carry any id, since
  // it is dropped below.
  if (active && *work == 0) {
    err << "set-quest: an offered or accepted quest needs its WORK_ID\n";
    return 2;
  }
  p.clock_at = PlayerNow(p, server_now);
  // Inactive states are stored in one form: status 5 with quest 12 becomes status -1 with id 0.
  // The end time is still written, because the state without a quest also lasts until then.
  p.quest_status = active ? *status : -1;
  p.quest_id = active ? *work : 0;
  p.quest_until = p.clock_at + *seconds;
  SavePlayer(db, p);
  return 0;
}

}  // namespace

// Messages about failures go to err and results to out, so the output can be piped. An empty now
// means the system clock.
int RunAdmin(const std::string& db_path, const std::vector<std::string>& command, std::ostream& out,
             std::ostream& err, const std::function<int64_t()>& now) {
  // Read once, so all parts of a command work with the same time.
  const int64_t server_now = now ? now() : SystemNow();
  const std::string word = command.empty() ? std::string() : command[0];
  std::error_code ec;
  // A mistyped path must not quietly create an empty database.
  if (!std::filesystem::is_regular_file(db_path, ec)) {
    err << "admin: no database at " << db_path << '\n';
    return 1;
  }
  // Opening the store is inside the try as well, so a DbError from there is reported and returns 1
  // like one from a query.
  try {
    std::unique_ptr<Database> store = OpenStore(db_path);
    Database& db = *store;
    if (word == "players" && command.size() == 1) {
      for (const Player& p : AllPlayers(db)) {
        // A player without a udid is listed with "-" in its place, so the line keeps its first
        // column.
        out << (p.udid ? *p.udid : std::string("-")) << ' ' << p.playername << ' ' << p.link_code << '\n';
      }
      return 0;
    }
    if (word == "add-bulletin" && command.size() == 4) {
      // The texts are bound as values and not pasted into the SQL, so quotes in a title or content
      // need no escaping.
      db.Prepare("INSERT INTO bulletins (date, title, content) VALUES (?, ?, ?)")
          .Bind(1, std::string_view(command[1]))
          .Bind(2, std::string_view(command[2]))
          .Bind(3, std::string_view(command[3]))
          .Run();
      return 0;
    }
    // The counts include the command word: four for COMMAND UDID and two values, five for
    // set-quest with its three, two for show UDID.
    const bool per_player =
        (word == "set-stage" || word == "set-item" || word == "set-player" || word == "set-timer")
            ? command.size() == 4
            : (word == "set-quest" ? command.size() == 5 : word == "show" && command.size() == 2);
    if (!per_player) {
      err << "admin: unknown command or wrong arguments: " << word << '\n';
      return 2;
    }
    if (word == "set-stage" || word == "set-item") {
      // Both numbers are checked here, before the transaction starts, which is why the later calls
      // can dereference ParseInt without testing it again.
      auto id = ParseInt(command[2]);
      auto value = ParseInt(command[3]);
      if (!id || !value || *id <= 0 || *id > INT32_MAX || *value < 0 || *value > INT32_MAX) {
        err << word << ": the id and value must be non-negative integers\n";
        return 2;
      }
      if (word == "set-stage" && *value > 2) {
        err << "set-stage: STATUS is 0 (locked), 1 (unlocked) or 2 (finished)\n";
        return 2;
      }
    }
    // Begins before the player is read, so the reading and the writing of the row belong to one
    // transaction.
    Transaction tx(db);
    std::optional<Player> p = FindPlayerByUdid(db, command[1]);
    if (!p) {
      err << word << ": no player with udid " << command[1] << '\n';
      return 1;
    }
    int rc = 0;
    if (word == "show") {
      // Show changes nothing, so this branch returns without a commit.
      out << json::Write(Show(db, *p, server_now)) << '\n';
      return 0;
    } else if (word == "set-stage") {
      SetStageStatus(db, p->id, *ParseInt(command[2]), *ParseInt(command[3]));
    } else if (word == "set-item") {
      // The clock is set before SetItemCount, which is handed the player, and SavePlayer then
      // writes the row with the changes made to it.
      p->clock_at = PlayerNow(*p, server_now);
      SetItemCount(db, *p, *ParseInt(command[2]), *ParseInt(command[3]));
      SavePlayer(db, *p);
    } else if (word == "set-player") {
      rc = SetPlayer(db, *p, command[2], command[3], server_now, err);
    } else if (word == "set-quest") {
      rc = SetQuest(db, *p, {command.begin() + 2, command.end()}, server_now, err);
    } else {
      rc = SetTimer(db, *p, command[2], command[3], server_now, err);
    }
    // A refused value leaves rc at 2, and the transaction ends without a commit.
    if (rc == 0) tx.Commit();
    return rc;
  } catch (const DbError& e) {
    err << "admin: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace lantern::server
