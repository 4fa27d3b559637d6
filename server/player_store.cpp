/*
 * Maps Player objects to database rows, driven by three column tables that pair a column name with
 * a Player field. The SQL text, the binding of parameters and the reading of rows walk these
 * tables in the same order, and values are matched by position alone, so that order must agree
 * everywhere. The id and udid columns are handled by hand outside the tables. Items and stages
 * have tables of their own, and their calls take effect immediately, whereas a changed Player is
 * stored only by SavePlayer.
 */
#include "server/player_store.h"

#include <array>

namespace lantern::server {

namespace {

// Pairs a column with a pointer to member, which is applied to a given player as p.*c.field. The
// name is pasted into SQL unquoted, so it must be a fixed identifier that matches the schema.
struct IntCol {
  const char* name;
  int64_t Player::*field;
};
struct OptCol {
  const char* name;
  std::optional<int64_t> Player::*field;
};
struct TextCol {
  const char* name;
  std::string Player::*field;
};

// One list of columns serves reading, inserting and updating, so a new field
// is added in one place (and in a schema migration).
constexpr std::array kIntColumns{
    IntCol{"link_code", &Player::link_code},
    IntCol{"level", &Player::level},
    IntCol{"exp", &Player::exp},
    IntCol{"login_days", &Player::login_days},
    IntCol{"daily_streak", &Player::daily_streak},
    IntCol{"last_login_day", &Player::last_login_day},
    IntCol{"energy", &Player::energy},
    IntCol{"energy_cap", &Player::energy_cap},
    IntCol{"energy_anchor", &Player::energy_anchor},
    IntCol{"game_coin", &Player::game_coin},
    IntCol{"shop_coin", &Player::shop_coin},
    IntCol{"campindex", &Player::campindex},
    IntCol{"status", &Player::status},
    IntCol{"house_lv", &Player::house_lv},
    IntCol{"trash_num", &Player::trash_num},
    IntCol{"cat_level", &Player::cat_level},
    IntCol{"man_status", &Player::man_status},
    IntCol{"man_check_at", &Player::man_check_at},
    IntCol{"good_pt", &Player::good_pt},
    IntCol{"hungry_pt", &Player::hungry_pt},
    IntCol{"tired_pt", &Player::tired_pt},
    IntCol{"int_pt", &Player::int_pt},
    IntCol{"power_pt", &Player::power_pt},
    IntCol{"dex_pt", &Player::dex_pt},
    IntCol{"moral_pt", &Player::moral_pt},
    IntCol{"charming_pt", &Player::charming_pt},
    IntCol{"rest_status", &Player::rest_status},
    IntCol{"clothes1", &Player::clothes1},
    IntCol{"clothes2", &Player::clothes2},
    IntCol{"clothes3", &Player::clothes3},
    IntCol{"train_id", &Player::train_id},
    IntCol{"gift_at", &Player::gift_at},
    IntCol{"gacha_free_day", &Player::gacha_free_day},
    IntCol{"is_suicide", &Player::is_suicide},
    IntCol{"created_at", &Player::created_at},
    IntCol{"updated_at", &Player::updated_at},
    IntCol{"clock_at", &Player::clock_at},
    IntCol{"clock_skew", &Player::clock_skew},
    IntCol{"utc_offset", &Player::utc_offset},
    IntCol{"man_decay_at", &Player::man_decay_at},
    IntCol{"cat_full", &Player::cat_full},
    IntCol{"cat_deliveries", &Player::cat_deliveries},
    IntCol{"brew_recipe", &Player::brew_recipe},
    IntCol{"quest_status", &Player::quest_status},
    IntCol{"quest_id", &Player::quest_id},
    IntCol{"npc_offer_id", &Player::npc_offer_id},
};
// A separate table because these fields can be empty: an empty optional stands for NULL in the
// database, which keeps "no time set" apart from time 0.
constexpr std::array kOptColumns{
    OptCol{"train_end_at", &Player::train_end_at}, OptCol{"green_at", &Player::green_at},
    OptCol{"purple_at", &Player::purple_at},       OptCol{"tree_at", &Player::tree_at},
    OptCol{"suicide_at", &Player::suicide_at},     OptCol{"rest_anchor", &Player::rest_anchor},
    OptCol{"sick_since", &Player::sick_since},     OptCol{"zero_since", &Player::zero_since},
    OptCol{"away_until", &Player::away_until},     OptCol{"trash_next_at", &Player::trash_next_at},
    OptCol{"cat_next_at", &Player::cat_next_at},   OptCol{"cat_ask_after", &Player::cat_ask_after},
    OptCol{"brew_end_at", &Player::brew_end_at},   OptCol{"quest_until", &Player::quest_until},
    OptCol{"npc_offer_at", &Player::npc_offer_at},
};
constexpr std::array kTextColumns{
    TextCol{"pw_hash", &Player::pw_hash},
    TextCol{"playername", &Player::playername},
    TextCol{"manname", &Player::manname},
};

// Column order of every statement: udid, then the text, int and optional
// columns in list order.
std::string ColumnList() {
  // udid comes first without a comma, so the loops can put ", " before each name and no trailing
  // comma needs removing.
  std::string s = "udid";
  for (const auto& c : kTextColumns) s += std::string(", ") + c.name;
  for (const auto& c : kIntColumns) s += std::string(", ") + c.name;
  for (const auto& c : kOptColumns) s += std::string(", ") + c.name;
  return s;
}

// The id is put in front here because ColumnList leaves it out; ReadRow relies on finding it in
// column 0. The trailing space lets callers append a WHERE or ORDER BY clause directly.
const std::string& SelectSql() {
  static const std::string sql = "SELECT id, " + ColumnList() + " FROM players ";
  return sql;
}

// Binds the fields in ColumnList order, starting at parameter 1, and returns the next free index.
// With udid, 3 text, 46 integer and 15 optional columns that is 66, where SavePlayer puts the id
// for its WHERE clause.
int BindFields(Statement& st, const Player& p) {
  int i = 1;
  if (p.udid) {
    st.Bind(i++, std::string_view(*p.udid));
  } else {
    // A detached profile is stored as NULL, not as an empty string, so that ReadRow gives back an
    // empty optional.
    st.BindNull(i++);
  }
  for (const auto& c : kTextColumns) st.Bind(i++, std::string_view(p.*c.field));
  for (const auto& c : kIntColumns) st.Bind(i++, p.*c.field);
  for (const auto& c : kOptColumns) st.Bind(i++, p.*c.field);
  return i;
}

// Reads the current row of a SelectSql query. Result columns count from 0, unlike parameters, so
// id is 0, udid 1 and the first text column 2.
Player ReadRow(const Statement& st) {
  Player p;
  int i = 0;
  p.id = st.Int(i++);
  if (!st.IsNull(i)) p.udid = st.Text(i);
  // Advances whether or not udid was NULL; otherwise the later fields would be read one column too
  // early.
  ++i;
  for (const auto& c : kTextColumns) p.*c.field = st.Text(i++);
  for (const auto& c : kIntColumns) p.*c.field = st.Int(i++);
  for (const auto& c : kOptColumns) p.*c.field = st.OptInt(i++);
  return p;
}

// Expects a statement whose parameters are already bound and takes its first row only.
std::optional<Player> FindOne(Statement& st) {
  if (!st.Step()) return std::nullopt;
  return ReadRow(st);
}

}  // namespace

// Follows the column tables, so a column added there shows up in this view without further work.
json::Object PlayerColumns(const Player& p) {
  json::Object o;
  o.emplace_back("id", p.id);
  o.emplace_back("udid", p.udid ? json::Value(*p.udid) : json::Value());
  for (const auto& c : kTextColumns) {
    // The password hash stays out of the view; whether one is set is enough.
    if (std::string_view(c.name) == "pw_hash") {
      // Replaces the pw_hash entry with a boolean under another name.
      o.emplace_back("has_password", !p.pw_hash.empty());
      continue;
    }
    o.emplace_back(c.name, p.*c.field);
  }
  for (const auto& c : kIntColumns) o.emplace_back(c.name, p.*c.field);
  for (const auto& c : kOptColumns) {
    const auto& v = p.*c.field;
    o.emplace_back(c.name, v ? json::Value(*v) : json::Value());
  }
  return o;
}

// The pointer leads into p: it is valid only while p lives, and a write through it reaches the
// database only after SavePlayer. "id" is not in the table, so asking for it gives nullptr and the
// key cannot be changed this way.
int64_t* IntColumn(Player& p, std::string_view name) {
  for (const auto& c : kIntColumns) {
    if (name == c.name) return &(p.*c.field);
  }
  return nullptr;
}

// The counterpart of IntColumn for columns that may be NULL. Resetting the optional it points to
// clears the column on the next save. A name from the integer table is not found here, so a caller
// that accepts both kinds has to try both lookups.
std::optional<int64_t>* OptionalColumn(Player& p, std::string_view name) {
  for (const auto& c : kOptColumns) {
    if (name == c.name) return &(p.*c.field);
  }
  return nullptr;
}

std::optional<Player> FindPlayerByUdid(Database& db, std::string_view udid) {
  // Built on the first call and kept, as the text does not change between calls.
  static const std::string sql = SelectSql() + "WHERE udid = ?";
  Statement st = db.Prepare(sql);
  // A detached player has NULL here, and in SQL NULL equals nothing, so no udid, not even an empty
  // one, finds such a row.
  st.Bind(1, udid);
  return FindOne(st);
}

std::optional<Player> FindPlayerByLinkCode(Database& db, int64_t link_code) {
  Statement st = db.Prepare(SelectSql() + "WHERE link_code = ?");
  st.Bind(1, link_code);
  return FindOne(st);
}

std::vector<Player> AllPlayers(Database& db) {
  Statement st = db.Prepare(SelectSql() + "ORDER BY id");
  std::vector<Player> out;
  while (st.Step()) out.push_back(ReadRow(st));
  return out;
}

void InsertPlayer(Database& db, Player& p) {
  // The number of question marks is taken from the tables, so it stays equal to the number of
  // names in ColumnList and of values in BindFields when a column is added.
  static const std::string sql = [] {
    size_t n = 1 + kTextColumns.size() + kIntColumns.size() + kOptColumns.size();
    std::string marks = "?";
    for (size_t i = 1; i < n; ++i) marks += ", ?";
    return "INSERT INTO players (" + ColumnList() + ") VALUES (" + marks + ")";
  }();
  Statement st = db.Prepare(sql);
  BindFields(st, p);
  st.Run();
  // The id held by p before the call is ignored, since the insert does not name that column. Read
  // the new one right away, before another insert can replace it.
  p.id = db.LastInsertId();
}

// Writes the whole row, not just what changed, so saving an old copy of a player undoes whatever
// was saved since that copy was read.
void SavePlayer(Database& db, const Player& p) {
  static const std::string sql = [] {
    // The order of the assignments must be that of BindFields: udid, text, integer, optional. A
    // different order would store values in the wrong columns, often without an error.
    std::string s = "UPDATE players SET udid = ?";
    for (const auto& c : kTextColumns) s += std::string(", ") + c.name + " = ?";
    for (const auto& c : kIntColumns) s += std::string(", ") + c.name + " = ?";
    for (const auto& c : kOptColumns) s += std::string(", ") + c.name + " = ?";
    return s + " WHERE id = ?";
  }();
  Statement st = db.Prepare(sql);
  // The id goes last because its question mark is the last in the statement.
  int next = BindFields(st, p);
  st.Bind(next, p.id);
  st.Run();
}

void DeletePlayer(Database& db, int64_t player_id) {
  db.Prepare("DELETE FROM players WHERE id = ?").Bind(1, player_id).Run();
}

std::vector<std::pair<int32_t, int64_t>> StoredItems(Database& db, int64_t player_id) {
  Statement st = db.Prepare("SELECT item_id, nums FROM items WHERE player_id = ? ORDER BY item_id");
  st.Bind(1, player_id);
  std::vector<std::pair<int32_t, int64_t>> out;
  while (st.Step()) out.emplace_back(static_cast<int32_t>(st.Int(0)), st.Int(1));
  return out;
}

int64_t StoredItemCount(Database& db, int64_t player_id, int64_t item_id) {
  Statement st = db.Prepare("SELECT nums FROM items WHERE player_id = ? AND item_id = ?");
  st.Bind(1, player_id).Bind(2, item_id);
  // No row counts as holding none, so callers need not tell an item never owned from one used up.
  return st.Step() ? st.Int(0) : 0;
}

void SetStoredItemCount(Database& db, int64_t player_id, int64_t item_id, int64_t nums) {
  // Inserts or overwrites in one statement, which relies on player_id and item_id being unique
  // together. nums replaces the old count and is not added to it: 5 stored and 3 passed leaves 3.
  // A count of 0 keeps its row, so StoredItems still lists that item.
  Statement st = db.Prepare(
      "INSERT INTO items (player_id, item_id, nums) VALUES (?, ?, ?) "
      "ON CONFLICT (player_id, item_id) DO UPDATE SET nums = excluded.nums");
  st.Bind(1, player_id).Bind(2, item_id).Bind(3, nums).Run();
}

std::vector<std::pair<int32_t, int32_t>> StoredStages(Database& db, int64_t player_id) {
  // The filter keeps the list in line with StageStatus, where 0 means the same as no row.
  Statement st =
      db.Prepare("SELECT stage_id, status FROM stages WHERE player_id = ? AND status > 0 ORDER BY stage_id");
  st.Bind(1, player_id);
  std::vector<std::pair<int32_t, int32_t>> out;
  while (st.Step()) out.emplace_back(static_cast<int32_t>(st.Int(0)), static_cast<int32_t>(st.Int(1)));
  return out;
}

int32_t StageStatus(Database& db, int64_t player_id, int64_t stage_id) {
  Statement st = db.Prepare("SELECT status FROM stages WHERE player_id = ? AND stage_id = ?");
  st.Bind(1, player_id).Bind(2, stage_id);
  return st.Step() ? static_cast<int32_t>(st.Int(0)) : 0;
}

void SetStageStatus(Database& db, int64_t player_id, int64_t stage_id, int64_t status) {
  // Locked is stored as the absence of a row, so a status of 0 or less deletes it. Setting -1
  // therefore reads back as 0, and deleting a stage that has no row changes nothing.
  if (status <= 0) {
    db.Prepare("DELETE FROM stages WHERE player_id = ? AND stage_id = ?")
        .Bind(1, player_id)
        .Bind(2, stage_id)
        .Run();
    return;
  }
  Statement st = db.Prepare(
      "INSERT INTO stages (player_id, stage_id, status) VALUES (?, ?, ?) "
      "ON CONFLICT (player_id, stage_id) DO UPDATE SET status = excluded.status");
  st.Bind(1, player_id).Bind(2, stage_id).Bind(3, status).Run();
}

}  // namespace lantern::server
