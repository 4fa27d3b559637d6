/*
 * Opens the SQLite store and carries its tables forward from the version they record to the one
 * wanted. The SQL of each step sits in a list, and the one row of schema_version holds how many
 * steps have run. OpenStore goes through MigrateSchema to MigrateSchemaTo, which reads that
 * number, runs the steps still due and writes the new number in one transaction. A step that
 * throws therefore leaves both the tables and the number as they were.
 */
#include "server/schema.h"

#include <array>
#include <string>
#include <string_view>

namespace lantern::server {

namespace {

// Times are seconds since the epoch; a NULL time means "none" (no running
// action, harvest locked, no deletion pending).
constexpr std::string_view kV1 = R"sql(
CREATE TABLE players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  udid TEXT UNIQUE,
  link_code INTEGER NOT NULL UNIQUE,
  pw_hash TEXT NOT NULL DEFAULT '',
  playername TEXT NOT NULL,
  manname TEXT NOT NULL,
  level INTEGER NOT NULL DEFAULT 1,
  exp INTEGER NOT NULL DEFAULT 0,
  login_days INTEGER NOT NULL DEFAULT 0,
  daily_streak INTEGER NOT NULL DEFAULT 0,
  last_login_day INTEGER NOT NULL DEFAULT -1,
  energy INTEGER NOT NULL DEFAULT 0,
  energy_cap INTEGER NOT NULL DEFAULT 0,
  energy_anchor INTEGER NOT NULL DEFAULT 0,
  game_coin INTEGER NOT NULL DEFAULT 0,
  shop_coin INTEGER NOT NULL DEFAULT 0,
  campindex INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 0,
  house_lv INTEGER NOT NULL DEFAULT 1,
  trash_num INTEGER NOT NULL DEFAULT 0,
  cat_level INTEGER NOT NULL DEFAULT 1,
  man_status INTEGER NOT NULL DEFAULT 0,
  man_check_at INTEGER NOT NULL DEFAULT 0,
  good_pt INTEGER NOT NULL DEFAULT 0,
  hungry_pt INTEGER NOT NULL DEFAULT 0,
  tired_pt INTEGER NOT NULL DEFAULT 0,
  int_pt INTEGER NOT NULL DEFAULT 0,
  power_pt INTEGER NOT NULL DEFAULT 0,
  dex_pt INTEGER NOT NULL DEFAULT 0,
  moral_pt INTEGER NOT NULL DEFAULT 0,
  charming_pt INTEGER NOT NULL DEFAULT 0,
  rest_status INTEGER NOT NULL DEFAULT 0,
  clothes1 INTEGER NOT NULL DEFAULT 0,
  clothes2 INTEGER NOT NULL DEFAULT 0,
  clothes3 INTEGER NOT NULL DEFAULT 0,
  train_id INTEGER NOT NULL DEFAULT 0,
  train_end_at INTEGER,
  gift_at INTEGER NOT NULL DEFAULT 0,
  gacha_free_day INTEGER NOT NULL DEFAULT -1,
  green_at INTEGER,
  purple_at INTEGER,
  tree_at INTEGER,
  is_suicide INTEGER NOT NULL DEFAULT 0,
  suicide_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE items (
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  item_id INTEGER NOT NULL,
  nums INTEGER NOT NULL,
  PRIMARY KEY (player_id, item_id)
) WITHOUT ROWID;
CREATE TABLE stages (
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  stage_id INTEGER NOT NULL,
  status INTEGER NOT NULL,
  PRIMARY KEY (player_id, stage_id)
) WITHOUT ROWID;
CREATE TABLE transfer_failures (
  subject TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX transfer_failures_by_subject ON transfer_failures(subject, at);
)sql";

// What the house features keep between requests. Every timer is a due time;
// replies turn it into seconds left. Existing players start their decay and
// clock anchors at their last update, so the first request after the upgrade
// does not apply years of decay.
constexpr std::string_view kV2 = R"sql(
ALTER TABLE players ADD COLUMN clock_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN clock_skew INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN man_decay_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN rest_anchor INTEGER;
ALTER TABLE players ADD COLUMN sick_since INTEGER;
ALTER TABLE players ADD COLUMN zero_since INTEGER;
ALTER TABLE players ADD COLUMN away_until INTEGER;
ALTER TABLE players ADD COLUMN trash_next_at INTEGER;
ALTER TABLE players ADD COLUMN cat_full INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN cat_next_at INTEGER;
ALTER TABLE players ADD COLUMN cat_deliveries INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN cat_ask_after INTEGER;
ALTER TABLE players ADD COLUMN brew_recipe INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN brew_end_at INTEGER;
ALTER TABLE players ADD COLUMN quest_status INTEGER NOT NULL DEFAULT -1;
ALTER TABLE players ADD COLUMN quest_id INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN quest_until INTEGER;
ALTER TABLE players ADD COLUMN npc_offer_id INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN npc_offer_at INTEGER;
UPDATE players SET clock_at = updated_at, man_decay_at = updated_at;
CREATE TABLE cat_bag (
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  item_id INTEGER NOT NULL,
  nums INTEGER NOT NULL,
  PRIMARY KEY (player_id, item_id)
) WITHOUT ROWID;
CREATE TABLE action_uses (
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  train_id INTEGER NOT NULL,
  day INTEGER NOT NULL,
  used INTEGER NOT NULL,
  PRIMARY KEY (player_id, train_id)
) WITHOUT ROWID;
CREATE TABLE specials (
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  train_id INTEGER NOT NULL,
  uses_left INTEGER NOT NULL,
  PRIMARY KEY (player_id, train_id)
) WITHOUT ROWID;
CREATE TABLE packs_bought (
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  pack_id INTEGER NOT NULL,
  times INTEGER NOT NULL,
  PRIMARY KEY (player_id, pack_id)
) WITHOUT ROWID;
CREATE TABLE bulletins (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  date TEXT NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL
);
)sql";

// The player's time zone as the client last told it (seconds east of
// universal time), so days turn at the player's own midnight.
constexpr std::string_view kV3 = R"sql(
ALTER TABLE players ADD COLUMN utc_offset INTEGER NOT NULL DEFAULT 0;
)sql";

// The entry at index i takes a database from version i to i + 1, so position is what gives a
// migration its number. Putting a new one anywhere but at the end would make existing databases
// skip it or run another one twice. The array size has to grow with the list, as a larger size
// without an entry would leave an empty migration that still counts as a version.
constexpr std::array<std::string_view, 3> kMigrations{kV1, kV2, kV3};

}  // namespace

// Derived from the list's length, so appending a migration raises the version with no second
// number to keep in step; three entries make it 3.
int CurrentSchemaVersion() {
  return static_cast<int>(kMigrations.size());
}

// The caller gets a database only once its schema is current: if the migration throws, the
// unique_ptr closes it again on the way out.
std::unique_ptr<Database> OpenStore(const std::string& path, const DatabaseOptions& options) {
  auto db = std::make_unique<Database>(path, options);
  MigrateSchema(*db);
  return db;
}

void MigrateSchema(Database& db) {
  MigrateSchemaTo(db, CurrentSchemaVersion());
}

// The target must lie between 0 and CurrentSchemaVersion(), because it bounds the index into
// kMigrations with no check of its own.
void MigrateSchemaTo(Database& db, int target) {
  Transaction tx(db);
  db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  int64_t version = 0;
  {
    // The inner block ends this query before the migrations change the schema and the transaction
    // commits.
    Statement q = db.Prepare("SELECT version FROM schema_version");
    if (q.Step()) {
      version = q.Int(0);
    } else {
      // A new database has no row yet. It starts at 0, which makes every migration up to the
      // target due and gives the UPDATE below a row to change.
      db.Prepare("INSERT INTO schema_version (version) VALUES (0)").Run();
    }
  }
  // Compared with the newest known version, not with the target: a database at 3 asked for 1 is no
  // error and returns just below.
  if (version > CurrentSchemaVersion()) {
    // Rolled back on the way out: the newer database is left as it was.
    throw DbError("the database has schema version " + std::to_string(version) +
                  ", newer than this server's " + std::to_string(CurrentSchemaVersion()) +
                  "; use a newer lantern-server");
  }
  // Migrations only go forward. Returning without a commit loses nothing here, since a database
  // already at a version above 0 had its table and row before this call.
  if (version >= target) return;
  // Version v is also the index of the next step due: from version 1 to target 3 this runs kV2 at
  // index 1 and kV3 at index 2, then 3 is recorded.
  for (int64_t v = version; v < target; ++v) {
    db.Exec(kMigrations[static_cast<size_t>(v)]);
  }
  db.Prepare("UPDATE schema_version SET version = ?").Bind(1, int64_t{target}).Run();
  tx.Commit();
}

}  // namespace lantern::server
