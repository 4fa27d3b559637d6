// The store across restarts, its schema version, and the admin command.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/assets/read_file.h"
#include "server/admin.h"
#include "server/schema.h"
#include "server/test_server.h"

namespace lantern::server {
namespace {

// Checks the database from three sides: requests to a running server, the admin command on the
// same file, and direct Database handles. Values written on one side are read back on another, so
// the tests also show that the sides agree. The migration tests build files of their own under the
// TestServer's root folder, which is removed with it. They close the handle that prepares a file
// before anything else opens or reads it, and GameServer::Create then upgrades the file or refuses
// it.
TEST(StoreTest, ARestartKeepsEveryPlayer) {
  TestServer server;
  std::map<std::string, int64_t> links;
  for (const char* udid : {"a", "b", "c"}) links[udid] = server.CreatePlayer(udid, udid)["link_code"].AsInt();
  server.Post("pass_stage", "pass_stage", "b", {{"stage_id", "1000010"}});
  server.Restart();
  for (const auto& [udid, link] : links) {
    json::Value login = server.Login(udid);
    EXPECT_EQ(login["user_profile"]["playername"].AsString(), udid);
    EXPECT_EQ(login["link_code"].AsInt(), link);
  }
  // A new player has one stage entry; the play before the restart finished it and opened a second.
  EXPECT_EQ(server.Stages("b").size(), 2u);
}

// Gives -1 when the table holds no row, which no real version equals.
int64_t SchemaVersion(Database& db) {
  Statement st = db.Prepare("SELECT version FROM schema_version");
  return st.Step() ? st.Int(0) : -1;
}

bool HasColumn(Database& db, const std::string& table, const std::string& column) {
  Statement st = db.Prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
  st.Bind(1, std::string_view(table)).Bind(2, std::string_view(column));
  return st.Step();
}

TEST(StoreTest, SchemaIsVersionedAndANewerOneIsRefusedAndLeftAsItWas) {
  TestServer server;
  const std::string path = (server.root() / "newer.db").string();
  {
    // The block closes the connection before the file's bytes are read below, so that changes
    // still in a write-ahead log have reached the main file.
    Database db(path);
    MigrateSchema(db);
    EXPECT_EQ(SchemaVersion(db), CurrentSchemaVersion());
    MigrateSchema(db);  // a second run changes nothing
    // Stands for a database written by a later server: 999 is above the current version.
    db.Exec("UPDATE schema_version SET version = 999");
  }
  const std::string before = ReadFileText(path);
  std::string error;
  GameServerOptions opts;
  opts.db_path = path;
  opts.cert_code = "1";
  EXPECT_EQ(GameServer::Create(opts, &error), nullptr);
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
  // Comparing the whole file catches any write to it, not only a changed version number.
  EXPECT_EQ(ReadFileText(path), before);
}

// A database of the first version: its player keeps everything and moves on
// from where it was, the new columns start from the player's last update.
TEST(StoreTest, AFirstVersionDatabaseIsMigratedAndItsPlayersPlayOn) {
  // Only its temporary folder is used here; the migrated database gets a GameServer of its own.
  TestServer server;
  const std::string path = (server.root() / "v1.db").string();
  {
    Database db(path);
    // Stops at version 1, so the insert below can name only columns that version has.
    MigrateSchemaTo(db, 1);
    db.Exec(
        "INSERT INTO players (udid, link_code, playername, manname, energy, energy_cap, energy_anchor, "
        "game_coin, created_at, updated_at) VALUES ('old-dev', 12345678, 'Old', 'Hold', 10, 100, 1000, 777, "
        "900, 1000)");
    // Player 1 is the row just inserted, the first in an empty table.
    db.Exec("INSERT INTO stages (player_id, stage_id, status) VALUES (1, 1000010, 2)");
  }
  GameServerOptions opts;
  opts.db_path = path;
  opts.cert_code = std::string(kDefaultCertCode);
  // A fixed clock, 600 seconds after the player's last update at 1000, makes the amounts below
  // exact.
  opts.now = [] { return int64_t{1600}; };
  std::string error;
  auto game = GameServer::Create(opts, &error);
  ASSERT_NE(game, nullptr) << error;
  // Handle is called directly, so this login needs no HTTP connection.
  auto reply = json::Parse(game->Handle("login", EncodeForm({{"ctrl", "init_login"},
                                                             {"cert_code", std::string(kDefaultCertCode)},
                                                             {"svn", "1.5"},
                                                             {"udid", "old-dev"}}))
                               .body);
  ASSERT_TRUE(reply.ok());
  const json::Value& profile = (*reply.value)["user_profile"];
  EXPECT_EQ(profile["playername"].AsString(), "Old");
  // Energy was 10 at its anchor 1000; the 600 seconds since add 10 more, one for each 60 seconds,
  // well under the cap of 100.
  EXPECT_EQ(profile["energy"].AsInt(), 20);
  EXPECT_EQ(profile["game_coin"].AsInt(), 777 + 100);  // and the first daily gift

  // A second connection, opened while the game still runs, sees what the upgrade and the login
  // committed.
  Database db(path);
  EXPECT_EQ(SchemaVersion(db), CurrentSchemaVersion());
  std::ostringstream out, err;
  ASSERT_EQ(RunAdmin(path, {"show", "old-dev"}, out, err), 0) << err.str();
  auto shown = json::Parse(out.str());
  ASSERT_TRUE(shown.ok());
  // Migrated as the last update (1000), then moved on by the login's one
  // whole decay period.
  EXPECT_EQ((*shown.value)["player"]["man_decay_at"].AsInt(), 1600);
  EXPECT_EQ((*shown.value)["player"]["clock_at"].AsInt(), 1600);
  EXPECT_EQ((*shown.value)["player"]["quest_status"].AsInt(), -1);
  // Neither the upgrade nor the login adds a stage: the one inserted above is still alone.
  EXPECT_EQ((*shown.value)["stages"].AsArray().size(), 1u);
}

// The upgrade runs in one transaction: when a step of it fails, the database
// stays at the first version with none of the new columns.
TEST(StoreTest, AFailedUpgradeLeavesTheOldSchema) {
  TestServer server;
  const std::string path = (server.root() / "clash.db").string();
  {
    Database db(path);
    MigrateSchemaTo(db, 1);
    db.Exec("CREATE TABLE bulletins (x INTEGER)");  // clashes with the second version
  }
  Database db(path);
  EXPECT_THROW(MigrateSchema(db), DbError);
  // These checks use the connection that failed. It would see its own uncommitted changes, so they
  // hold only if the upgrade was rolled back before the exception got here.
  EXPECT_EQ(SchemaVersion(db), 1);
  EXPECT_FALSE(HasColumn(db, "players", "clock_at"));
  EXPECT_FALSE(HasColumn(db, "players", "brew_end_at"));
}

// Three passes use the same texts, yet the count stays at 3: one statement for the player lookup
// and two for "SELECT 1", because a statement in use cannot serve a second caller. Both are given
// back at the end of each pass and taken again in the next. Preparing anew each time would make 9.
TEST(StoreTest, StatementsArePreparedOncePerConnection) {
  TestServer server;
  Database db(server.options().db_path);
  for (int i = 0; i < 3; ++i) {
    FindPlayerByUdid(db, "nobody");
    Statement outer = db.Prepare("SELECT 1");
    Statement inner = db.Prepare("SELECT 1");  // the same text while the first is in use
    ASSERT_TRUE(outer.Step() && inner.Step());
  }
  EXPECT_EQ(db.PreparedCount(), 3u);
}

TEST(StoreTest, AdminSetsWhitelistedFieldsAndTimersAndShowsOneJsonObject) {
  TestServer server;
  server.CreatePlayer("dev-set", "Ann");
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // Exit code 0 is done, 1 an unknown device and 2 a refused command. The order matters: the
  // refused values come after the accepted ones, so the checks below would notice if, say,
  // hungry_pt 201 had replaced 12. For timers -1 is accepted and -2 is not.
  const Case cases[] = {
      {{"set-player", "dev-set", "house_lv", "4"}, 0},
      {{"set-player", "dev-set", "hungry_pt", "12"}, 0},
      {{"set-player", "dev-set", "campindex", "-300"}, 0},
      {{"set-player", "dev-set", "clothes2", "2020030"}, 0},
      {{"set-player", "dev-set", "game_coin", "4321"}, 0},
      {{"set-timer", "dev-set", "brew", "90"}, 0},
      {{"set-timer", "dev-set", "green", "0"}, 0},
      {{"set-timer", "dev-set", "tree", "-1"}, 0},
      {{"set-timer", "dev-set", "trash", "-1"}, 0},
      {{"set-timer", "dev-set", "gift", "3600"}, 0},
      // Refused, changing nothing: fields outside the list, values out of range.
      {{"set-player", "dev-set", "pw_hash", "x"}, 2},
      {{"set-player", "dev-set", "link_code", "1"}, 2},
      {{"set-player", "dev-set", "house_lv = 1; DROP TABLE players; --", "1"}, 2},
      {{"set-player", "dev-set", "hungry_pt", "201"}, 2},
      {{"set-player", "dev-set", "campindex", "-5001"}, 2},
      {{"set-player", "dev-set", "energy", "ten"}, 2},
      {{"set-timer", "dev-set", "oven", "5"}, 2},
      {{"set-timer", "dev-set", "brew", "-2"}, 2},
      {{"set-player", "nobody", "house_lv", "2"}, 1},
      {{"show"}, 2},
  };
  for (const Case& c : cases) {
    int code = -1;
    std::string out = server.Admin(c.args, &code);
    EXPECT_EQ(code, c.code) << c.args[0] << " " << (c.args.size() > 2 ? c.args[2] : "") << ": " << out;
  }
  json::Value shown = server.Show("dev-set");
  const json::Value& p = shown["player"];
  EXPECT_EQ(p["house_lv"].AsInt(), 4);
  EXPECT_EQ(p["hungry_pt"].AsInt(), 12);
  EXPECT_EQ(p["campindex"].AsInt(), -300);
  EXPECT_EQ(p["clothes2"].AsInt(), 2020030);
  EXPECT_EQ(p["playername"].AsString(), "Ann");
  // The output says whether a password is set but does not carry the hash; a key that is absent
  // reads as Null.
  EXPECT_FALSE(p["has_password"].AsBool());
  EXPECT_EQ(p["pw_hash"].kind(), json::Kind::Null);
  const json::Value& timers = shown["timers"];
  // The remaining seconds are exact because the test's clock stands still until AdvanceClock moves
  // it.
  EXPECT_EQ(timers["brew"].AsInt(), 90);
  EXPECT_EQ(timers["green"].AsInt(), 0);
  EXPECT_EQ(timers["tree"].AsInt(), -1);
  EXPECT_EQ(timers["trash"].AsInt(), -1);
  EXPECT_EQ(timers["gift"].AsInt(), 3600);
  bool coins = false;
  // Coins set through the game_coin column must also show up in the item list under their item id.
  // The flag starts as false, so a list without that id fails too.
  for (const json::Value& e : shown["items"].AsArray()) {
    if (e["item_id"].AsInt() == 2019980) coins = e["nums"].AsInt() == 4321;
  }
  EXPECT_TRUE(coins);
  EXPECT_EQ(server.Stages("dev-set").size(), 1u);
  // What the server answers agrees.
  json::Value login = server.Login("dev-set");
  EXPECT_EQ(login["user_profile"]["house_lv"].AsInt(), 4);
  EXPECT_EQ(login["treeladder_time_left"].AsInt(), -1);
  EXPECT_EQ(login["greenpot_time_left"].AsInt(), 0);
  // Timers count from the server's clock, also when it runs ahead of the wall.
  server.AdvanceClock(50000);
  // Counted from the wall clock, this timer would have ended 49400 seconds ago by the server's
  // clock, and the login could not report 600. Admin returns the error text when a command fails,
  // so comparing with an empty string also checks for success.
  ASSERT_EQ(server.Admin({"set-timer", "dev-set", "tree", "600"}), "");
  EXPECT_EQ(server.Login("dev-set")["treeladder_time_left"].AsInt(), 600);
}

TEST(StoreTest, BulletinsAddedByTheAdminAreServedInOrder) {
  TestServer server;
  ASSERT_EQ(server.Admin({"add-bulletin", "2026-12-24", "Lamps", "The lamps are lit."}), "");
  // Quotes, a semicolon and a dash pair mean something to SQL, and the quotes to JSON as well; the
  // title has to come back unchanged through both.
  ASSERT_EQ(server.Admin({"add-bulletin", "2026-12-25", "Quotes ' \" and ; --", "<b>kept</b> as written"}),
            "");
  // The body is empty: bulletins are served without the envelope and without a device.
  auto reply = json::Parse(server.PostRaw("getbulletin", "").body);
  ASSERT_TRUE(reply.ok());
  const auto& list = (*reply.value)["bulletins"].AsArray();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["title"].AsString(), "Lamps");
  EXPECT_EQ(list[0]["content"].AsString(), "The lamps are lit.");
  EXPECT_EQ(list[1]["date"].AsString(), "2026-12-25");
  EXPECT_EQ(list[1]["title"].AsString(), "Quotes ' \" and ; --");
}

TEST(StoreTest, BulletinsServedAreTheNewestCleanedAndCut) {
  TestServer server;
  // With the one added after the loop there are kMaxBulletins + 6 bulletins, so the oldest six, N0
  // to N5, fall out and N6 comes first.
  for (int i = 0; i < int(kMaxBulletins) + 5; ++i)
    ASSERT_EQ(server.Admin({"add-bulletin", "2026-12-01", "N" + std::to_string(i), "text"}), "");
  // The title holds a bell, an escape and U+0085, a control character of two bytes. Only these go:
  // the "[31m" after the escape is ordinary text and stays.
  ASSERT_EQ(server.Admin({"add-bulletin", "2026-12-24", "Bell\x07 \x1b[31mred\xc2\x85",
                          "line one\nline two\r\t" + std::string(5000, 'x')}),
            "");
  auto reply = json::Parse(server.PostRaw("getbulletin", "").body);
  ASSERT_TRUE(reply.ok());
  const auto& list = (*reply.value)["bulletins"].AsArray();
  ASSERT_EQ(list.size(), kMaxBulletins);
  EXPECT_EQ(list[0]["title"].AsString(), "N6");  // the oldest ones kept, in order
  const auto& last = list.back();
  EXPECT_EQ(last["title"].AsString(), "Bell [31mred");
  // The line feed is kept while the carriage return and the tab are dropped, so the first x
  // follows "two" directly: 8 + 1 + 8 + 1 = 18 bytes.
  EXPECT_EQ(last["content"].AsString().substr(0, 18), "line one\nline twox");
  // The text is plain ASCII, one byte a character, so the cut lands exactly on the limit.
  EXPECT_EQ(last["content"].AsString().size(), kMaxBulletinContentBytes);
}

TEST(StoreTest, BulletinTextsAreCutAtACharacterBoundary) {
  // "é" is two bytes: a limit falling inside it keeps the character out.
  EXPECT_EQ(CleanBulletinText("ab\xc3\xa9", 3), "ab");
  // Four bytes hold the whole text, so a character that ends right at the limit is kept.
  EXPECT_EQ(CleanBulletinText("ab\xc3\xa9", 4), "ab\xc3\xa9");
  // Each character is three bytes. A limit of 5 would split the second, so the cut falls back to
  // 3.
  EXPECT_EQ(CleanBulletinText("\xe9\x9b\xaa\xe9\x9b\xaa", 5), "\xe9\x9b\xaa");
}

TEST(StoreTest, AdminListsPlayersAndSetsStagesAndItemsWhileTheServerRuns) {
  TestServer server;
  int64_t link = server.CreatePlayer("dev-9", "Ann")["link_code"].AsInt();
  const std::string db = server.options().db_path;
  // Both streams are shared by all the calls below and keep growing, so out is compared only after
  // the first command.
  std::ostringstream out, err;
  ASSERT_EQ(RunAdmin(db, {"players"}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "dev-9 Ann " + std::to_string(link) + "\n");

  EXPECT_EQ(RunAdmin(db, {"set-stage", "dev-9", "1001010", "2"}, out, err), 0) << err.str();
  EXPECT_EQ(RunAdmin(db, {"set-item", "dev-9", "2013030", "7"}, out, err), 0) << err.str();
  // Id 2019990 is a currency: the amount set as an item is read back from the shop_coin field of
  // the profile.
  EXPECT_EQ(RunAdmin(db, {"set-item", "dev-9", "2019990", "42"}, out, err), 0) << err.str();
  EXPECT_EQ(server.Stages("dev-9").at(1001010), 2);
  EXPECT_EQ(server.Items("dev-9").at(2013030), 7);
  EXPECT_EQ(server.Login("dev-9")["user_profile"]["shop_coin"].AsInt(), 42);

  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // Status 3 is outside the known stage states, and an item count may not be negative. Only the
  // unknown device gives 1; the rest are refused as commands with 2.
  const Case bad[] = {
      {{"set-stage", "nobody", "1001010", "1"}, 1},
      {{"set-stage", "dev-9", "1001010", "3"}, 2},
      {{"set-item", "dev-9", "x", "1"}, 2},
      {{"set-item", "dev-9", "2013030", "-1"}, 2},
      {{"set-item", "dev-9"}, 2},
      {{"drop-tables"}, 2},
  };
  // SQLite by default creates a database that does not exist, so a mistyped path must fail without
  // leaving an empty file behind.
  EXPECT_EQ(RunAdmin(db + ".typo", {"players"}, out, err), 1);
  EXPECT_FALSE(std::filesystem::exists(db + ".typo"));
  for (const Case& c : bad) EXPECT_EQ(RunAdmin(db, c.args, out, err), c.code) << c.args[0];
}

}  // namespace
}  // namespace lantern::server
