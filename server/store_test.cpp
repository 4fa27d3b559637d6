// The store across restarts, its schema version, and the admin command.
#include <gtest/gtest.h>

#include <sstream>

#include "server/admin.h"
#include "server/schema.h"
#include "server/test_server.h"

namespace lantern::server {
namespace {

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
  EXPECT_EQ(server.Stages("b").size(), 2u);
}

TEST(StoreTest, SchemaIsVersionedAndANewerOneIsRefused) {
  TestServer server;
  {
    Database db(server.options().db_path);
    Statement st = db.Prepare("SELECT version FROM schema_version");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Int(0), CurrentSchemaVersion());
    MigrateSchema(db);  // a second run changes nothing
    db.Exec("UPDATE schema_version SET version = 999");
  }
  std::string error;
  GameServerOptions opts;
  opts.db_path = server.options().db_path;
  opts.cert_code = "1";
  EXPECT_EQ(GameServer::Create(opts, &error), nullptr);
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(StoreTest, AdminListsPlayersAndSetsStagesAndItemsWhileTheServerRuns) {
  TestServer server;
  int64_t link = server.CreatePlayer("dev-9", "Ann")["link_code"].AsInt();
  const std::string db = server.options().db_path;
  std::ostringstream out, err;
  ASSERT_EQ(RunAdmin(db, {"players"}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "dev-9 Ann " + std::to_string(link) + "\n");

  EXPECT_EQ(RunAdmin(db, {"set-stage", "dev-9", "1001010", "2"}, out, err), 0) << err.str();
  EXPECT_EQ(RunAdmin(db, {"set-item", "dev-9", "2013030", "7"}, out, err), 0) << err.str();
  EXPECT_EQ(RunAdmin(db, {"set-item", "dev-9", "2019990", "42"}, out, err), 0) << err.str();
  EXPECT_EQ(server.Stages("dev-9").at(1001010), 2);
  EXPECT_EQ(server.Items("dev-9").at(2013030), 7);
  EXPECT_EQ(server.Login("dev-9")["user_profile"]["shop_coin"].AsInt(), 42);

  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case bad[] = {
      {{"set-stage", "nobody", "1001010", "1"}, 1},
      {{"set-stage", "dev-9", "1001010", "3"}, 2},
      {{"set-item", "dev-9", "x", "1"}, 2},
      {{"set-item", "dev-9", "2013030", "-1"}, 2},
      {{"set-item", "dev-9"}, 2},
      {{"drop-tables"}, 2},
  };
  EXPECT_EQ(RunAdmin(db + ".typo", {"players"}, out, err), 1);
  EXPECT_FALSE(std::filesystem::exists(db + ".typo"));
  for (const Case& c : bad) EXPECT_EQ(RunAdmin(db, c.args, out, err), c.code) << c.args[0];
}

}  // namespace
}  // namespace lantern::server
