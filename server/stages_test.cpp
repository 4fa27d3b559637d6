// Items and stages driven by fixture sheets: the item list, paying for a
// stage and the stage that opens after it.
#include <gtest/gtest.h>

#include "server/test_server.h"

namespace lantern::server {
namespace {

// Plays stages against real servers and checks what each play costs and opens. Every test starts a
// TestServer of its own; all but the last give it kSheets, written over the packed sample sheets
// before the start, so costs and unlocks are known exactly. PassStage posts a play, and further
// requests read back items, coins and stage states, where 1 is open, 2 is finished and a locked
// stage has no entry. The last test holds raw HTTP connections open instead.
const TestServer::Files kSheets = {
    {"content/ItemsData.json",
     "{\"pkey\":2019980}\n{\"pkey\":2010110,\"IsFood\":true}\n{\"pkey\":2010210,\"IsGift\":true}\n"
     "{\"pkey\":2011010}\n{\"pkey\":2013030}\n"},
    // The prologue stage is free; the next costs two kinds of item; the
    // third and a side stage both open after the second.
    {"content/StageData.json",
     "{\"pkey\":1000010,\"Unlock\":0}\r\n"
     "{\"pkey\":1000020,\"Unlock\":1000010,\"Item_01\":2011010,\"ItemCount_01\":2,\"Item_02\":2019980,"
     "\"ItemCount_02\":300}\r\n"
     "{\"pkey\":1000030,\"Unlock\":1000020}\n{\"pkey\":1201010,\"Unlock\":1000020}\n"
     "{\"pkey\":1000040,\"Unlock\":1000030,\"Item_01\":2013030,\"ItemCount_01\":1}\n"},
    {"content/AlchemyData.json",
     "{\"pkey\":2010010,\"Item_01\":2011010,\"ItemCount_01\":1,\"Quantity\":1,\"Cost_Energy\":5}\n"},
    {"content/DailyGiftData.json", "{\"pkey\":1,\"game_coin\":0}\n"},
};

json::Value PassStage(TestServer& server, const std::string& udid, int64_t stage) {
  return server.Post("pass_stage", "pass_stage", udid, {{"stage_id", std::to_string(stage)}});
}

// The recipe takes one 2011010 per brew, so two brews give 2. Id 2010600 has no row in the
// fixture, yet it is listed because the new player holds three.
TEST(StagesTest, ItemListHasEverySheetItemAndTheStartingGoods) {
  TestServer server(kSheets);
  server.CreatePlayer("p");
  auto items = server.Items("p");
  EXPECT_EQ(items.at(2013030), 0);  // listed although none is held
  EXPECT_EQ(items.at(2010110), 3);  // food
  EXPECT_EQ(items.at(2010210), 1);  // gift
  EXPECT_EQ(items.at(2011010), 2);  // materials for two brews of the tutorial recipe
  EXPECT_EQ(items.at(2010600), 3);  // cat food
  EXPECT_EQ(items.at(2019980), 5000);
  EXPECT_EQ(server.Stages("p"), (std::map<int64_t, int64_t>{{1000010, 1}}));
}

TEST(StagesTest, PassingAStagePaysItsCostAndOpensWhatFollows) {
  TestServer server(kSheets);
  server.CreatePlayer("p");
  // Stage 1000020 names 1000010 in Unlock, which is open but not finished yet.
  EXPECT_EQ(ReplyCode(PassStage(server, "p", 1000020)), "409");  // still locked
  json::Value free_stage = PassStage(server, "p", 1000010);
  ASSERT_EQ(ReplyCode(free_stage), "200");
  // A stage without costs reports item id 0; the default of -1 makes a missing field fail instead
  // of passing as 0.
  EXPECT_EQ(free_stage["action_result"]["item_01"].AsInt(-1), 0);
  EXPECT_EQ(ReplyCode(PassStage(server, "p", 1000010)), "409");  // finished already

  json::Value paid = PassStage(server, "p", 1000020);
  ASSERT_EQ(ReplyCode(paid), "200");
  // The _nums fields carry what is left after paying: 2 - 2 = 0 materials and 5000 - 300 = 4700
  // coins.
  const json::Value& r = paid["action_result"];
  EXPECT_EQ(r["item_01"].AsInt(), 2011010);
  EXPECT_EQ(r["item_01_nums"].AsInt(), 0);
  EXPECT_EQ(r["item_02"].AsInt(), 2019980);
  EXPECT_EQ(r["item_02_nums"].AsInt(), 4700);
  EXPECT_EQ(r["item_03"].AsInt(-1), 0);
  // Finishing 1000020 opens both stages that name it, while 1000040 still waits for 1000030.
  EXPECT_EQ(server.Stages("p"),
            (std::map<int64_t, int64_t>{{1000010, 2}, {1000020, 2}, {1000030, 1}, {1201010, 1}}));
  EXPECT_EQ(server.Login("p")["user_profile"]["game_coin"].AsInt(), 4700);
}

TEST(StagesTest, AStageThatCannotBePaidChangesNothing) {
  TestServer server(kSheets);
  server.CreatePlayer("p");
  PassStage(server, "p", 1000010);
  PassStage(server, "p", 1000020);
  PassStage(server, "p", 1000030);
  auto before = server.Items("p");
  // The stage is open but costs one 2013030, and the player holds none.
  EXPECT_EQ(ReplyCode(PassStage(server, "p", 1000040)), "422");
  EXPECT_EQ(server.Items("p"), before);
  EXPECT_EQ(server.Stages("p").at(1000040), 1);

  // In turn: empty, not a number, a fraction, too large for 32 bits, and a well-formed id that no
  // sheet row has.
  const char* bad_ids[] = {"", "x", "1000040.5", "99999999999", "123"};
  for (const char* id : bad_ids) {
    EXPECT_EQ(ReplyCode(server.Post("pass_stage", "pass_stage", "p", {{"stage_id", id}})), "400") << id;
  }
}

TEST(StagesTest, RequestsOfOneDeviceNeverTouchAnother) {
  TestServer server(kSheets);
  server.CreatePlayer("a", "Ann");
  server.CreatePlayer("b", "Bob");
  PassStage(server, "a", 1000010);
  EXPECT_EQ(server.Stages("b"), (std::map<int64_t, int64_t>{{1000010, 1}}));
  EXPECT_EQ(ReplyCode(server.Post("chkitems", "chkitems", "nobody")), "404");
}

TEST(StagesTest, ManyClientsAtOnceKeepTheirOwnData) {
  TestServer server(kSheets);
  constexpr int kClients = 8;
  std::vector<std::thread> threads;
  // Sized up front, so each thread writes only its own element and needs no lock; the joins come
  // before the reads.
  std::vector<std::string> names(kClients);
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      std::string udid = "client-" + std::to_string(i);
      server.CreatePlayer(udid, "P" + std::to_string(i));
      // The first play is free, the second pays 300 coins and the other three are refused as
      // finished, so 4700 means paid exactly once.
      for (int k = 0; k < 5; ++k) PassStage(server, udid, k == 0 ? 1000010 : 1000020);
      names[i] = server.Login(udid)["user_profile"]["playername"].AsString() + ":" +
                 std::to_string(server.Items(udid).at(2019980));
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kClients; ++i) EXPECT_EQ(names[i], "P" + std::to_string(i) + ":4700");
}

TEST(StagesTest, ManyKeptAliveConnectionsAreAllServed) {
  TestServer server;
  // More open connections than a machine has cores; each one holds on to the
  // worker that serves it.
  constexpr int kClients = 24;
  std::vector<std::unique_ptr<httplib::Client>> clients;
  const std::string body = EncodeForm({{"ctrl", "init_login"},
                                       {"cert_code", std::string(kDefaultCertCode)},
                                       {"svn", "1.5"},
                                       {"udid", "keep"}});
  // Round 0 opens the connections and round 1 posts over the same ones. A client left without a
  // worker runs into its 2 second read timeout and gets an empty result, which fails the
  // assertion.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kClients; ++i) {
      if (round == 0) {
        clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.port()));
        clients.back()->set_keep_alive(true);
        clients.back()->set_tcp_nodelay(true);
        clients.back()->set_read_timeout(2);
      }
      auto res = clients[i]->Post("/login", body, "application/x-www-form-urlencoded");
      ASSERT_TRUE(res) << "client " << i << " round " << round;
      EXPECT_EQ(res->status, 200);
    }
  }
}

}  // namespace
}  // namespace lantern::server
