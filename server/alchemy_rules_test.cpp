// The pot's rules on the server clock: which recipes are listed, a brew from
// start to collection with its costs taken once, refusals that change
// nothing, the half time of a big house and the levels experience buys.
#include <gtest/gtest.h>

#include "server/test_server.h"

namespace lantern::server {
namespace {

// The tutorial recipe (one material), one opened by a stage (two materials),
// one open from the start with three, and a level sheet of three rows.
const TestServer::Files kSheets = {
    {"content/AlchemyData.json",
     "{\"pkey\":2010010,\"Item_01\":2011010,\"ItemCount_01\":1,\"Quantity\":1,\"Cost_Energy\":5,"
     "\"Cost_Coin\":50,\"Cost_Sec\":30,\"Unlock_Stage\":1000070}\n"
     "{\"pkey\":2010020,\"Item_01\":2011020,\"ItemCount_01\":2,\"Item_02\":2011030,\"ItemCount_02\":1,"
     "\"Quantity\":2,\"Cost_Energy\":6,\"Cost_Coin\":75,\"Cost_Sec\":91,\"Unlock_Stage\":1000030}\n"
     "{\"pkey\":2010050,\"Item_01\":2011050,\"ItemCount_01\":2,\"Item_02\":2011060,\"ItemCount_02\":1,"
     "\"Item_03\":2011070,\"ItemCount_03\":1,\"Quantity\":1,\"Cost_Energy\":1,\"Cost_Coin\":10,"
     "\"Cost_Sec\":60,\"Unlock_Stage\":0}\n"},
    {"content/PlayerLevelData.json",
     "{\"pkey\":1,\"TotalExp\":10}\n{\"pkey\":2,\"TotalExp\":20}\n"
     "{\"pkey\":3,\"TotalExp\":1000}\n"},
};

class AlchemyRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { s.CreatePlayer("p"); }
  json::Value Start(const std::string& id) { return Req(s, "startmake", {{"item_id", id}}); }
  // What the player holds and is, without the clock.
  std::string State() {
    json::Value v = s.Show("p");
    return json::Write(v["player"]["brew_recipe"]) + json::Write(v["items"]) +
           json::Write(v["player"]["level"]) + json::Write(v["player"]["exp"]);
  }
  std::vector<int64_t> List() {
    std::vector<int64_t> ids;
    const json::Value reply = Req(s, "getmakelist");
    for (const json::Value& id : reply["item_ids"].AsArray()) ids.push_back(id.AsInt());
    return ids;
  }

  TestServer s{kSheets};
};

TEST_F(AlchemyRulesTest, TheListHasTheTutorialRecipeTheOpenOnesAndThoseTheirStageOpened) {
  EXPECT_EQ(List(), (std::vector<int64_t>{2010010, 2010050}));
  s.Admin({"set-stage", "p", "1000030", "1"});  // open, not yet played
  EXPECT_EQ(List(), (std::vector<int64_t>{2010010, 2010050}));
  s.Admin({"set-stage", "p", "1000030", "2"});
  EXPECT_EQ(List(), (std::vector<int64_t>{2010010, 2010020, 2010050}));  // sheet order
}

TEST_F(AlchemyRulesTest, ABrewTakesItsCostsAtOnceAndGivesItsProductOnce) {
  s.Admin({"set-stage", "p", "1000030", "2"});
  s.Admin({"set-player", "p", "game_coin", "1000"});
  SetItem(s, 2011020, 5);
  SetItem(s, 2011030, 1);
  const int64_t energy = Item(s, 2019970);
  ASSERT_EQ(ReplyCode(Req(s, "checkmake")), "200");
  EXPECT_EQ(Req(s, "checkmake")["status"].AsInt(), 2);

  auto start = Start("2010020");
  ASSERT_EQ(ReplyCode(start), "200") << json::Write(start);
  EXPECT_EQ(start["left_time"].AsInt(), 91);
  EXPECT_EQ(start["game_coin"].AsInt(), 925);
  EXPECT_EQ(start["energy"].AsInt(), energy - 6);
  EXPECT_GT(start["energy_time_left"].AsInt(), 0);
  ASSERT_EQ(start["action_result"].size(), 2u);
  EXPECT_EQ(start["action_result"][0]["item_id"].AsInt(), 2011020);
  EXPECT_EQ(start["action_result"][0]["total_nums"].AsInt(), 3);
  EXPECT_EQ(start["action_result"][1]["total_nums"].AsInt(), 0);
  EXPECT_EQ(Item(s, 2011020), 3);
  EXPECT_EQ(Item(s, 2011030), 0);

  auto brewing = Req(s, "checkmake");
  EXPECT_EQ(brewing["status"].AsInt(), 0);
  EXPECT_EQ(brewing["left_time"].AsInt(), 91);
  // Not ready: refused, and nothing moves.
  const std::string before = State();
  EXPECT_EQ(ReplyCode(Req(s, "finishmake")), "409");
  EXPECT_EQ(State(), before);

  s.AdvanceClock(92);
  auto ready = Req(s, "checkmake");
  EXPECT_EQ(ready["status"].AsInt(), 0);
  EXPECT_EQ(ready["left_time"].AsInt(), 0);
  const int64_t product = Item(s, 2010020);
  auto fin = Req(s, "finishmake");
  ASSERT_EQ(ReplyCode(fin), "200");
  EXPECT_EQ(fin["item_id"].AsInt(), 2010020);
  EXPECT_EQ(fin["item_quantity"].AsInt(), 2);  // the gain, not the total
  EXPECT_EQ(Item(s, 2010020), product + 2);
  EXPECT_EQ(fin["exp"].AsInt(), 30);
  EXPECT_EQ(Req(s, "checkmake")["status"].AsInt(), 2);

  // A second collection (a double tap, a replayed request) finds the pot empty.
  EXPECT_EQ(ReplyCode(Req(s, "finishmake")), "409");
  EXPECT_EQ(Item(s, 2010020), product + 2);
}

TEST_F(AlchemyRulesTest, EveryRefusedStartKeepsEverything) {
  s.Admin({"set-player", "p", "game_coin", "1000"});
  SetItem(s, 2011050, 2);
  SetItem(s, 2011060, 1);
  SetItem(s, 2011070, 1);
  struct Case {
    const char* why;
    std::vector<std::vector<std::string>> setup;
    std::string id, code;
  } cases[] = {
      {"no field", {}, "", "400"},
      {"not a number", {}, "20100x", "400"},
      {"no such recipe", {}, "2019999", "400"},
      {"stage not played", {}, "2010020", "409"},
      {"a material short", {{"set-item", "p", "2011070", "0"}}, "2010050", "422"},
      {"energy short", {{"set-player", "p", "energy", "0"}}, "2010050", "423"},
      {"coins short", {{"set-player", "p", "game_coin", "9"}}, "2010050", "420"},
  };
  for (const Case& c : cases) {
    for (const auto& cmd : c.setup) s.Admin(cmd);
    const std::string before = State();
    auto r = c.id.empty() ? Req(s, "startmake") : Start(c.id);
    EXPECT_EQ(ReplyCode(r), c.code) << c.why;
    EXPECT_EQ(State(), before) << c.why;
    // Put back what the case took away.
    s.Admin({"set-item", "p", "2011070", "1"});
    s.Admin({"set-player", "p", "energy", "100"});
    s.Admin({"set-player", "p", "game_coin", "1000"});
  }
  // With a brew in the pot a second one is refused, costs untouched.
  ASSERT_EQ(ReplyCode(Start("2010050")), "200");
  SetItem(s, 2011050, 2);
  SetItem(s, 2011060, 1);
  SetItem(s, 2011070, 1);
  const std::string before = State();
  EXPECT_EQ(ReplyCode(Start("2010050")), "409");
  EXPECT_EQ(State(), before);
}

TEST_F(AlchemyRulesTest, ABigHouseBrewsInHalfTheTimeAndExperienceRaisesTheLevelAsFarAsTheSheetGoes) {
  s.Admin({"set-player", "p", "house_lv", "13"});
  SetItem(s, 2011010, 1);
  auto start = Start("2010010");
  ASSERT_EQ(ReplyCode(start), "200");
  EXPECT_EQ(start["left_time"].AsInt(), 15);
  s.AdvanceClock(15);
  auto fin = Req(s, "finishmake");
  ASSERT_EQ(ReplyCode(fin), "200");
  // 25 experience passes the totals of levels 1 and 2 (10, 20).
  EXPECT_EQ(fin["exp"].AsInt(), 25);
  EXPECT_EQ(fin["level"].AsInt(), 3);
  EXPECT_TRUE(fin["is_level_up"].AsBool());

  // Level 3 is the sheet's last: no level beyond it, however much experience.
  s.Admin({"set-player", "p", "house_lv", "1"});
  for (int i = 0; i < 2; ++i) {
    SetItem(s, 2011010, 1);
    ASSERT_EQ(ReplyCode(Start("2010010")), "200");
    s.AdvanceClock(30);
    fin = Req(s, "finishmake");
    ASSERT_EQ(ReplyCode(fin), "200");
    EXPECT_FALSE(fin["is_level_up"].AsBool());
    EXPECT_EQ(fin["level"].AsInt(), 3);
  }
}

}  // namespace
}  // namespace lantern::server
