// The cats' and the trash's rules on the server clock: deliveries from their
// due times into a bag that holds ten, the fullness they cost, feeding with
// exactly one cat food, collecting, the paid level-up and its refusal; trash
// that piles up to eight and pays when cleared.
#include <gtest/gtest.h>

#include "server/test_server.h"

namespace lantern::server {
namespace {

const TestServer::Files kSheets = {
    {"content/ItemsData.json",
     "{\"pkey\":2019980}\n{\"pkey\":2019990}\n{\"pkey\":2010600}\n"
     "{\"pkey\":2011010,\"IsMaterial\":true}\n"},
    {"content/CatLvData.json", "{\"pkey\":1,\"Coin\":500}\n{\"pkey\":2,\"Coin\":1000}\n"},
};

json::Value Cats(TestServer& s) {
  return Req(s, "checkcatitems")["cat_items"];
}

TEST(CatRulesTest, DeliveriesFillTheBagFromTheirDueTimeAndCostFullness) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  const int64_t herbs = Item(s, 2011010);
  auto first = Cats(s);
  EXPECT_EQ(first["item_nums"].AsInt(), 0);
  EXPECT_EQ(first["hungry_pt"].AsInt(), 100);
  EXPECT_EQ(first["cat_next_time"].AsInt(), 1800);

  s.Admin({"set-timer", "p", "cat", "5"});
  s.AdvanceClock(6);
  auto one = Cats(s);
  EXPECT_EQ(one["item_nums"].AsInt(), 1);
  EXPECT_EQ(one["item_01"].AsInt(), 2011010);
  EXPECT_EQ(one["hungry_pt"].AsInt(), 80);
  EXPECT_EQ(one["cat_next_time"].AsInt(), 1800 - 1);

  // A long absence: four more deliveries use up the fullness, then they stop
  // and the client is asked to look again in ten minutes.
  s.AdvanceClock(86400);
  auto hungry = Cats(s);
  EXPECT_EQ(hungry["item_nums"].AsInt(), 5);
  EXPECT_EQ(hungry["hungry_pt"].AsInt(), 0);
  EXPECT_EQ(hungry["cat_next_time"].AsInt(), 600);
  EXPECT_EQ(Column(s, "cat_next_at"), -12345);  // null: no delivery due

  // Fed, they deliver again one interval from the feeding, not from before.
  ASSERT_EQ(ReplyCode(Req(s, "feedcat")), "200");
  EXPECT_EQ(Item(s, 2010600), 2);
  auto fed = Cats(s);
  EXPECT_EQ(fed["hungry_pt"].AsInt(), 100);
  EXPECT_EQ(fed["cat_next_time"].AsInt(), 1800);
  EXPECT_EQ(fed["item_nums"].AsInt(), 5);
  // The admin sees the bag the player has not collected yet.
  const json::Value bag = s.Show("p")["cat_bag"];
  ASSERT_EQ(bag.size(), 1u);
  EXPECT_EQ(bag[0]["item_id"].AsInt(), 2011010);
  EXPECT_EQ(bag[0]["nums"].AsInt(), 5);

  // Collecting moves the bag into the items and answers with totals.
  auto got = Req(s, "getcatitems");
  ASSERT_EQ(ReplyCode(got), "200");
  ASSERT_EQ(got["action_result"].size(), 1u);
  EXPECT_EQ(got["action_result"][0]["item_id"].AsInt(), 2011010);
  EXPECT_EQ(got["action_result"][0]["total_nums"].AsInt(), Item(s, 2011010));
  EXPECT_EQ(Item(s, 2011010), herbs + 5);
  EXPECT_EQ(got["cat_items"]["item_nums"].AsInt(), 0);
  EXPECT_EQ(ReplyCode(Req(s, "getcatitems")), "409");  // empty now
  EXPECT_EQ(Item(s, 2011010), herbs + 5);
  EXPECT_EQ(s.Show("p")["cat_bag"].size(), 0u);
}

TEST(CatRulesTest, TheDeliveryIntervalFollowsTheCatLevelAndTheSecondCat) {
  struct Case {
    const char* cat_level;
    const char* house_lv;
    int64_t interval;
  };
  const Case cases[] = {
      {"1", "1", 1800}, {"2", "1", 1636}, {"1", "17", 900}, {"10", "16", 947}, {"10", "17", 473}};
  for (const Case& c : cases) {
    TestServer s(kSheets);
    s.CreatePlayer("p");
    s.Admin({"set-player", "p", "cat_level", c.cat_level});
    s.Admin({"set-player", "p", "house_lv", c.house_lv});
    s.Admin({"set-timer", "p", "cat", "-1"});
    EXPECT_EQ(Cats(s)["cat_next_time"].AsInt(), c.interval) << c.cat_level << " " << c.house_lv;
  }
}

TEST(CatRulesTest, TheBagHoldsTenAndTheLastLevelOffersNoLevelUp) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  s.Admin({"set-player", "p", "cat_full", "200"});
  s.Admin({"set-timer", "p", "cat", "0"});
  s.AdvanceClock(1800 * 20);
  auto full = Cats(s);
  EXPECT_EQ(full["item_nums"].AsInt(), 10);
  EXPECT_EQ(full["hungry_pt"].AsInt(), 0);
  // Ten deliveries at level 1 earn the offer; level 2 is the sheet's last
  // and has no price to the next.
  EXPECT_TRUE(full["can_level_up"].AsBool());
  s.Admin({"set-player", "p", "cat_level", "2"});
  EXPECT_FALSE(Cats(s)["can_level_up"].AsBool());
  EXPECT_EQ(ReplyCode(Req(s, "paycatlevelup")), "409");
  EXPECT_EQ(Column(s, "cat_level"), 2);
}

TEST(CatRulesTest, TheLevelUpCostsItsPriceAndADeclineWaitsSixHours) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  EXPECT_EQ(ReplyCode(Req(s, "paycatlevelup")), "409");  // not offered yet
  s.Admin({"set-timer", "p", "cat", "0"});
  s.AdvanceClock(1800 * 4 + 30);
  ASSERT_EQ(Cats(s)["item_nums"].AsInt(), 5);
  ASSERT_EQ(ReplyCode(Req(s, "getcatitems")), "200");
  auto offered = Cats(s);
  EXPECT_TRUE(offered["can_level_up"].AsBool());
  EXPECT_EQ(offered["ask_level_up_time"].AsInt(), 0);

  ASSERT_EQ(ReplyCode(Req(s, "rejectcatlevelup")), "200");
  EXPECT_EQ(Cats(s)["ask_level_up_time"].AsInt(), 6 * 3600);

  s.Admin({"set-player", "p", "game_coin", "499"});
  EXPECT_EQ(ReplyCode(Req(s, "paycatlevelup")), "420");
  EXPECT_EQ(Column(s, "cat_level"), 1);
  s.Admin({"set-player", "p", "game_coin", "600"});
  auto paid = Req(s, "paycatlevelup");
  ASSERT_EQ(ReplyCode(paid), "200");
  EXPECT_EQ(paid["level"].AsInt(), 2);
  EXPECT_EQ(paid["game_coin"].AsInt(), 100);
  EXPECT_FALSE(Cats(s)["can_level_up"].AsBool());  // the count starts again
}

TEST(CatRulesTest, FeedingWithoutCatFoodIsRefusedAndChangesNothing) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  s.Admin({"set-item", "p", "2010600", "0"});
  s.Admin({"set-player", "p", "cat_full", "0"});
  EXPECT_EQ(ReplyCode(Req(s, "feedcat")), "422");
  EXPECT_EQ(Column(s, "cat_full"), 0);
  EXPECT_EQ(Item(s, 2010600), 0);
}

TEST(TrashRulesTest, PiecesPileUpToEightAndClearingOnePays) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  auto status = Req(s, "gettrashstatus");
  EXPECT_EQ(status["trash_num"].AsInt(), 2);
  EXPECT_EQ(status["trash_time_left"].AsInt(), 1200);
  s.AdvanceClock(1201);
  status = Req(s, "gettrashstatus");
  EXPECT_EQ(status["trash_num"].AsInt(), 3);
  EXPECT_EQ(status["trash_time_left"].AsInt(), 1199);
  s.AdvanceClock(1200 * 30);
  status = Req(s, "gettrashstatus");
  EXPECT_EQ(status["trash_num"].AsInt(), 8);
  EXPECT_EQ(status["trash_time_left"].AsInt(), 0);  // at the cap no count runs

  const int64_t coins = Column(s, "game_coin");
  auto got = Req(s, "gettrash");
  ASSERT_EQ(ReplyCode(got), "200");
  EXPECT_EQ(got["trash_num"].AsInt(), 7);
  EXPECT_EQ(got["trash_time_left"].AsInt(), 1200);  // below the cap the count starts again
  EXPECT_GE(got["game_coin"].AsInt(), 10);
  EXPECT_LE(got["game_coin"].AsInt(), 30);
  EXPECT_EQ(got["action_result"]["game_coin"].AsInt(), coins + got["game_coin"].AsInt());
  EXPECT_EQ(Column(s, "game_coin"), coins + got["game_coin"].AsInt());
  if (got["item_id"].AsInt() != 0) {
    EXPECT_EQ(got["action_result"]["total_nums"].AsInt(), Item(s, got["item_id"].AsInt()));
  }
}

TEST(TrashRulesTest, ClearingWithoutTrashIsRefusedAndRewardsAreDrawnFromTheMaterials) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  s.Admin({"set-player", "p", "trash_num", "8"});
  const int64_t herbs = Item(s, 2011010);
  int items = 0;
  for (int i = 0; i < 8; ++i) {
    auto got = Req(s, "gettrash");
    ASSERT_EQ(ReplyCode(got), "200");
    int64_t id = got["item_id"].AsInt();
    EXPECT_TRUE(id == 0 || id == 2011010) << id;
    if (id) ++items;
  }
  EXPECT_EQ(Item(s, 2011010), herbs + items);
  const int64_t coins = Column(s, "game_coin");
  EXPECT_EQ(ReplyCode(Req(s, "gettrash")), "409");
  EXPECT_EQ(Column(s, "game_coin"), coins);
  EXPECT_EQ(Column(s, "trash_num"), 0);
}

}  // namespace
}  // namespace lantern::server
