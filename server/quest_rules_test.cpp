// The bird's requests on the server clock: the first offer of a new profile,
// acceptance and hand-in with its rewards and camp shift, refusal, the
// deadlines of each state and a long absence.
#include <gtest/gtest.h>

#include "server/test_server.h"

namespace lantern::server {
namespace {

// A neutral quest first (the tutorial's), a light one with no third prize
// and a dark one.
const TestServer::Files kSheets = {
    {"content/QuestData.json",
     "{\"Type\":1,\"pkey\":7000010,\"Item_01\":2011010,\"ItemCount_01\":3,\"RewardCount_01\":600,"
     "\"RewardCount_02\":3,\"Reward_03\":2010110,\"RewardCount_03\":1}\n"
     "{\"Type\":2,\"pkey\":7000020,\"Item_01\":2011100,\"ItemCount_01\":2,\"RewardCount_01\":400,"
     "\"RewardCount_02\":2,\"Reward_03\":0,\"RewardCount_03\":0}\n"
     "{\"Type\":3,\"pkey\":7000030,\"Item_01\":2011120,\"ItemCount_01\":1,\"RewardCount_01\":200,"
     "\"RewardCount_02\":1,\"Reward_03\":0,\"RewardCount_03\":0}\n"},
};

class QuestRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { s.CreatePlayer("p"); }
  std::string Items() { return json::Write(s.Show("p")["items"]); }
  void Quest(const std::string& status, const std::string& id, const std::string& sec) {
    int rc = -1;
    s.Admin({"set-quest", "p", status, id, sec}, &rc);
    ASSERT_EQ(rc, 0);
  }

  TestServer s{kSheets};
};

TEST_F(QuestRulesTest, ANewProfileIsOfferedTheFirstQuestAndHandsItInForItsRewards) {
  auto offered = Req(s, "chkwork");
  ASSERT_EQ(ReplyCode(offered), "200");
  EXPECT_EQ(offered["status"].AsInt(), 0);
  EXPECT_EQ(offered["work_id"].AsInt(), 7000010);
  EXPECT_EQ(offered["left_time"].AsInt(), 3600);
  EXPECT_EQ(ReplyCode(Req(s, "finishwork")), "409");  // not accepted yet

  auto accepted = Req(s, "getwork");
  ASSERT_EQ(ReplyCode(accepted), "200");
  EXPECT_EQ(accepted["status"].AsInt(), 1);
  EXPECT_EQ(accepted["left_time"].AsInt(), 4 * 3600);
  EXPECT_EQ(ReplyCode(Req(s, "getwork")), "409");
  EXPECT_EQ(ReplyCode(Req(s, "denywork")), "409");  // an accepted quest is not refused

  // Two of the three asked for: refused, nothing taken.
  s.Admin({"set-item", "p", "2011010", "2"});
  const std::string before = Items();
  EXPECT_EQ(ReplyCode(Req(s, "finishwork")), "422");
  EXPECT_EQ(Items(), before);
  EXPECT_EQ(Column(s, "quest_status"), 1);

  s.Admin({"set-item", "p", "2011010", "4"});
  s.Admin({"set-player", "p", "game_coin", "1000"});
  s.Admin({"set-item", "p", "2013010", "5"});
  const int64_t prize = Item(s, 2010110);
  auto done = Req(s, "finishwork");
  ASSERT_EQ(ReplyCode(done), "200") << json::Write(done);
  EXPECT_EQ(done["game_coin"].AsInt(), 1600);
  EXPECT_EQ(done["item_2013010"].AsInt(), 8);
  EXPECT_EQ(done["prize03"].AsInt(), 2010110);
  EXPECT_EQ(done["prize03_num"].AsInt(), prize + 1);
  EXPECT_EQ(done["campindex"].AsInt(), 0);  // neutral
  EXPECT_EQ(done["status"].AsInt(), 2);
  EXPECT_EQ(done["left_time"].AsInt(), 600);
  EXPECT_EQ(Item(s, 2011010), 1);  // taken once

  // Handed in twice (a replayed request): refused, nothing paid again.
  const std::string after = Items();
  EXPECT_EQ(ReplyCode(Req(s, "finishwork")), "409");
  EXPECT_EQ(Items(), after);
}

TEST_F(QuestRulesTest, LightAndDarkQuestsShiftTheCampWithinItsBounds) {
  struct Case {
    const char* id;
    const char* item;
    const char* camp;
    int64_t expected;
  } cases[] = {
      {"7000020", "2011100", "0", 100},
      {"7000020", "2011100", "4950", 5000},
      {"7000030", "2011120", "0", -100},
      {"7000030", "2011120", "-5000", -5000},
  };
  for (const Case& c : cases) {
    Quest("1", c.id, "600");
    s.Admin({"set-player", "p", "campindex", c.camp});
    s.Admin({"set-item", "p", c.item, "3"});
    auto done = Req(s, "finishwork");
    ASSERT_EQ(ReplyCode(done), "200") << c.id;
    EXPECT_EQ(done["campindex"].AsInt(), c.expected) << c.id << " from " << c.camp;
    EXPECT_EQ(Column(s, "campindex"), c.expected);
    EXPECT_EQ(done["prize03"].AsInt(), 0);
    EXPECT_EQ(done["prize03_num"].AsInt(), 0);
  }
}

TEST_F(QuestRulesTest, ARefusedQuestLeavesCountsAndComesBackAsANewOfferAfterTheRest) {
  const std::string before = Items();
  const int64_t coins = Column(s, "game_coin");
  auto refused = Req(s, "denywork");
  ASSERT_EQ(ReplyCode(refused), "200");
  EXPECT_EQ(refused["status"].AsInt(), 2);
  EXPECT_EQ(refused["work_id"].AsInt(), 0);
  EXPECT_EQ(refused["left_time"].AsInt(), 600);
  EXPECT_EQ(Items(), before);
  EXPECT_EQ(Column(s, "game_coin"), coins);
  EXPECT_EQ(ReplyCode(Req(s, "denywork")), "409");
  EXPECT_EQ(ReplyCode(Req(s, "getwork")), "409");

  s.AdvanceClock(599);
  EXPECT_EQ(Req(s, "chkwork")["status"].AsInt(), 2);
  s.AdvanceClock(1);
  auto offer = Req(s, "chkwork");
  EXPECT_EQ(offer["status"].AsInt(), 0);
  EXPECT_GE(offer["work_id"].AsInt(), 7000010);
  EXPECT_LE(offer["work_id"].AsInt(), 7000030);
  EXPECT_EQ(offer["left_time"].AsInt(), 3600);
}

TEST_F(QuestRulesTest, EachStateEndsAtItsDeadlineAndALongAbsenceFindsTheCycleWhereItIs) {
  // An offer not taken goes; an accepted quest not handed in fails.
  s.AdvanceClock(3600);
  EXPECT_EQ(Req(s, "chkwork")["status"].AsInt(), 2);
  Quest("1", "7000010", "100");
  s.AdvanceClock(100);
  auto failed = Req(s, "chkwork");
  EXPECT_EQ(failed["status"].AsInt(), 2);
  EXPECT_EQ(ReplyCode(Req(s, "finishwork")), "409");

  // Ten days away: the state is one of the cycle's, due within the cycle.
  s.AdvanceClock(10 * 86400 + 123);
  auto back = Req(s, "chkwork");
  ASSERT_EQ(ReplyCode(back), "200");
  const int64_t status = back["status"].AsInt();
  EXPECT_TRUE(status == 0 || status == 2) << status;
  EXPECT_GE(back["left_time"].AsInt(), 5);
  EXPECT_LE(back["left_time"].AsInt(), status == 0 ? 3600 : 600);

  // A state that is about to end never asks for a check sooner than 5 s.
  Quest("0", "7000010", "1");
  EXPECT_EQ(Req(s, "chkwork")["left_time"].AsInt(), 5);
}

TEST_F(QuestRulesTest, SetQuestRefusesWhatIsNoState) {
  int rc = 0;
  for (std::vector<std::string> bad : {std::vector<std::string>{"set-quest", "p", "0", "0", "60"},
                                       {"set-quest", "p", "x", "7000010", "60"},
                                       {"set-quest", "p", "1", "7000010", "-5"},
                                       {"set-quest", "p", "1", "7000010"}}) {
    s.Admin(bad, &rc);
    EXPECT_EQ(rc, 2) << bad[2];
  }
  EXPECT_EQ(Column(s, "quest_status"), 0);
}

}  // namespace
}  // namespace lantern::server
