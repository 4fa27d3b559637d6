#include "server/player_store.h"

#include <array>

namespace lantern::server {

namespace {

struct IntColumn {
  const char* name;
  int64_t Player::*field;
};
struct OptColumn {
  const char* name;
  std::optional<int64_t> Player::*field;
};
struct TextColumn {
  const char* name;
  std::string Player::*field;
};

// One list of columns serves reading, inserting and updating, so a new field
// is added in one place (and in a schema migration).
constexpr std::array kIntColumns{
    IntColumn{"link_code", &Player::link_code},
    IntColumn{"level", &Player::level},
    IntColumn{"exp", &Player::exp},
    IntColumn{"login_days", &Player::login_days},
    IntColumn{"daily_streak", &Player::daily_streak},
    IntColumn{"last_login_day", &Player::last_login_day},
    IntColumn{"energy", &Player::energy},
    IntColumn{"energy_cap", &Player::energy_cap},
    IntColumn{"energy_anchor", &Player::energy_anchor},
    IntColumn{"game_coin", &Player::game_coin},
    IntColumn{"shop_coin", &Player::shop_coin},
    IntColumn{"campindex", &Player::campindex},
    IntColumn{"status", &Player::status},
    IntColumn{"house_lv", &Player::house_lv},
    IntColumn{"trash_num", &Player::trash_num},
    IntColumn{"cat_level", &Player::cat_level},
    IntColumn{"man_status", &Player::man_status},
    IntColumn{"man_check_at", &Player::man_check_at},
    IntColumn{"good_pt", &Player::good_pt},
    IntColumn{"hungry_pt", &Player::hungry_pt},
    IntColumn{"tired_pt", &Player::tired_pt},
    IntColumn{"int_pt", &Player::int_pt},
    IntColumn{"power_pt", &Player::power_pt},
    IntColumn{"dex_pt", &Player::dex_pt},
    IntColumn{"moral_pt", &Player::moral_pt},
    IntColumn{"charming_pt", &Player::charming_pt},
    IntColumn{"rest_status", &Player::rest_status},
    IntColumn{"clothes1", &Player::clothes1},
    IntColumn{"clothes2", &Player::clothes2},
    IntColumn{"clothes3", &Player::clothes3},
    IntColumn{"train_id", &Player::train_id},
    IntColumn{"gift_at", &Player::gift_at},
    IntColumn{"gacha_free_day", &Player::gacha_free_day},
    IntColumn{"is_suicide", &Player::is_suicide},
    IntColumn{"created_at", &Player::created_at},
    IntColumn{"updated_at", &Player::updated_at},
};
constexpr std::array kOptColumns{
    OptColumn{"train_end_at", &Player::train_end_at}, OptColumn{"green_at", &Player::green_at},
    OptColumn{"purple_at", &Player::purple_at},       OptColumn{"tree_at", &Player::tree_at},
    OptColumn{"suicide_at", &Player::suicide_at},
};
constexpr std::array kTextColumns{
    TextColumn{"pw_hash", &Player::pw_hash},
    TextColumn{"playername", &Player::playername},
    TextColumn{"manname", &Player::manname},
};

// Column order of every statement: udid, then the text, int and optional
// columns in list order.
std::string ColumnList() {
  std::string s = "udid";
  for (const auto& c : kTextColumns) s += std::string(", ") + c.name;
  for (const auto& c : kIntColumns) s += std::string(", ") + c.name;
  for (const auto& c : kOptColumns) s += std::string(", ") + c.name;
  return s;
}

const std::string& SelectSql() {
  static const std::string sql = "SELECT id, " + ColumnList() + " FROM players ";
  return sql;
}

int BindFields(Statement& st, const Player& p) {
  int i = 1;
  if (p.udid) {
    st.Bind(i++, std::string_view(*p.udid));
  } else {
    st.BindNull(i++);
  }
  for (const auto& c : kTextColumns) st.Bind(i++, std::string_view(p.*c.field));
  for (const auto& c : kIntColumns) st.Bind(i++, p.*c.field);
  for (const auto& c : kOptColumns) st.Bind(i++, p.*c.field);
  return i;
}

Player ReadRow(const Statement& st) {
  Player p;
  int i = 0;
  p.id = st.Int(i++);
  if (!st.IsNull(i)) p.udid = st.Text(i);
  ++i;
  for (const auto& c : kTextColumns) p.*c.field = st.Text(i++);
  for (const auto& c : kIntColumns) p.*c.field = st.Int(i++);
  for (const auto& c : kOptColumns) p.*c.field = st.OptInt(i++);
  return p;
}

std::optional<Player> FindOne(Statement& st) {
  if (!st.Step()) return std::nullopt;
  return ReadRow(st);
}

}  // namespace

std::optional<Player> FindPlayerByUdid(Database& db, std::string_view udid) {
  Statement st = db.Prepare(SelectSql() + "WHERE udid = ?");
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
  static const std::string sql = [] {
    size_t n = 1 + kTextColumns.size() + kIntColumns.size() + kOptColumns.size();
    std::string marks = "?";
    for (size_t i = 1; i < n; ++i) marks += ", ?";
    return "INSERT INTO players (" + ColumnList() + ") VALUES (" + marks + ")";
  }();
  Statement st = db.Prepare(sql);
  BindFields(st, p);
  st.Run();
  p.id = db.LastInsertId();
}

void SavePlayer(Database& db, const Player& p) {
  static const std::string sql = [] {
    std::string s = "UPDATE players SET udid = ?";
    for (const auto& c : kTextColumns) s += std::string(", ") + c.name + " = ?";
    for (const auto& c : kIntColumns) s += std::string(", ") + c.name + " = ?";
    for (const auto& c : kOptColumns) s += std::string(", ") + c.name + " = ?";
    return s + " WHERE id = ?";
  }();
  Statement st = db.Prepare(sql);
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
  return st.Step() ? st.Int(0) : 0;
}

void SetStoredItemCount(Database& db, int64_t player_id, int64_t item_id, int64_t nums) {
  Statement st = db.Prepare(
      "INSERT INTO items (player_id, item_id, nums) VALUES (?, ?, ?) "
      "ON CONFLICT (player_id, item_id) DO UPDATE SET nums = excluded.nums");
  st.Bind(1, player_id).Bind(2, item_id).Bind(3, nums).Run();
}

std::vector<std::pair<int32_t, int32_t>> StoredStages(Database& db, int64_t player_id) {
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
