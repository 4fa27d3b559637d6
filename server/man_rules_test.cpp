// The man's and the house's rules on the server clock: timed actions from
// start to collection (and the refusals that change nothing), the paid
// finish, decay into sickness and death, revival, rest, neighbours' offers,
// harvests and house levels.
#include <gtest/gtest.h>

#include "server/game_time.h"
#include "server/test_server.h"

namespace lantern::server {
namespace {

// The tests below take their numbers from these rows: 6000010 runs 60 s for 50 coins, 6001010 runs
// 300 s for 120, and 6002010 is the neighbour's action, 180 s with one use. House level 2 costs
// 2000 coins, while level 3 asks for 5 of an item and no coins. A changed row changes the expected
// balances and times.
const TestServer::Files kSheets = {
    {"content/ItemsData.json",
     "{\"pkey\":2019980}\n{\"pkey\":2019990}\n{\"pkey\":2011010}\n{\"pkey\":2013020}\n"
     "{\"pkey\":2010230}\n"},
    {"content/ActionData.json",
     "{\"pkey\":6000010,\"Type\":1,\"ShowType\":\"read\",\"Exectimes\":2,\"CostSec\":60,\"PayCoin\":50,"
     "\"Hungry\":10,\"Tired\":10}\n"
     "{\"pkey\":6001010,\"Type\":3,\"ShowType\":\"walk\",\"Exectimes\":2,\"CostSec\":300,\"PayCoin\":120,"
     "\"Hungry\":10,\"Tired\":10}\n"
     "{\"pkey\":6002010,\"Type\":4,\"ShowType\":\"light\",\"Exectimes\":1,\"CostSec\":180,\"GotCoin\":300,"
     "\"GotItemID\":2010230,\"Hungry\":10,\"Tired\":10}\n"},
    {"content/HouseLvData.json",
     "{\"pkey\":1,\"Coin\":1000}\n{\"pkey\":2,\"Coin\":2000}\n{\"pkey\":3,\"Coin\":0,\"Item\":5}\n"
     "{\"pkey\":4,\"Coin\":100}\n{\"pkey\":9,\"Coin\":100}\n"},
};

TEST(ManRulesTest, AnActionRunsFromStartToCollectionAndRefusalsChangeNothing) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  auto list = Req(s, "gettrainlist");
  ASSERT_EQ(ReplyCode(list), "200");
  // The neighbour's special action is not listed before it is accepted.
  ASSERT_EQ(list["train_list"].size(), 2u);
  EXPECT_EQ(list["train_list"][0]["left_times"].AsInt(), 2);

  // 100 coins lie between the two prices, so the 120-coin walk is refused and the 50-coin reading
  // still succeeds, leaving 50.
  s.Admin({"set-player", "p", "game_coin", "100"});
  EXPECT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "6001010"}})), "420");  // 120 coins
  EXPECT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "6009999"}})), "400");
  EXPECT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "x"}})), "400");
  EXPECT_EQ(Column(s, "game_coin"), 100);
  EXPECT_EQ(Column(s, "train_id"), 0);

  // The price is taken at the start, not at collection: 100 - 50 = 50.
  auto start = Req(s, "gotraining", {{"train_id", "6000010"}});
  ASSERT_EQ(ReplyCode(start), "200");
  EXPECT_EQ(start["left_time"].AsInt(), 60);
  EXPECT_EQ(start["game_coin"].AsInt(), 50);
  // A second start while one runs is refused and keeps the first.
  EXPECT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "6000010"}})), "409");
  EXPECT_EQ(Column(s, "train_id"), 6000010);
  EXPECT_EQ(Column(s, "game_coin"), 50);
  EXPECT_EQ(ReplyCode(Req(s, "finishtraining")), "409");  // not ended yet

  // One second past the 60 s of the action, so it has ended.
  s.AdvanceClock(61);
  auto fin = Req(s, "finishtraining");
  ASSERT_EQ(ReplyCode(fin), "200");
  // The gain is drawn at random, so only its range of 3 to 6 is fixed. The total must still match
  // it exactly, counted from the 10 points the profile had before.
  int64_t gain = fin["chg_int_pt"].AsInt();
  EXPECT_GE(gain, 3);
  EXPECT_LE(gain, 6);
  EXPECT_EQ(fin["action_result"]["int_pt"].AsInt(), 10 + gain);
  // A plain collection reports -1 here instead of a cash balance; the paid finish, which spends
  // cash, reports the real one.
  EXPECT_EQ(fin["action_result"]["shop_coin"].AsInt(), -1);
  EXPECT_EQ(Column(s, "train_id"), 0);
  EXPECT_EQ(ReplyCode(Req(s, "finishtraining")), "409");  // collected once
  // One of the two daily uses is spent, so 2 - 1 = 1 is left.
  EXPECT_EQ(Req(s, "gettrainlist")["train_list"][0]["left_times"].AsInt(), 1);
}

TEST(ManRulesTest, AnOrdinaryActionSometimesBringsHomeAMaterial) {
  // Collections over a number of days (two uses a day): some bring the
  // sheet's one material, counted into the bag, and the rest nothing.
  TestServer s(kSheets);
  // A fixed seed makes the random draws repeat from run to run; without it the bounds on the count
  // at the end could fail by chance.
  s.UseSeed(3);
  s.CreatePlayer("p");
  // The profile may already hold some of the material, so the totals in the replies are compared
  // with this count plus what was brought home.
  int64_t held = 0;
  const json::Value shown = s.Show("p");
  for (const auto& e : shown["items"].AsArray())
    if (e["item_id"].AsInt() == 2011010) held = e["nums"].AsInt();
  int brought = 0;
  const int runs = 24;
  for (int i = 0; i < runs; ++i) {
    // The action has two uses a day, so every second run starts a new day: 24 runs take 12 days.
    if (i % 2 == 0) {
      // A new day; the day's decay is applied before he is fed and rested.
      s.AdvanceClock(kSecondsPerDay);
      Req(s, "checkmanstatus");
    }
    // Puts him back to healthy, fed and rested before each start. A day without food can leave him
    // sick or dead, and a dead man's start is refused with 409.
    s.Admin({"set-player", "p", "man_status", "0"});
    s.Admin({"set-player", "p", "hungry_pt", "200"});
    s.Admin({"set-player", "p", "tired_pt", "100"});
    ASSERT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "6000010"}})), "200") << i;
    s.AdvanceClock(61);
    auto fin = Req(s, "finishtraining");
    ASSERT_EQ(ReplyCode(fin), "200");
    // A run that brings nothing must report a zero count as well as a zero item.
    if (fin["got_item"].AsInt() == 0) {
      EXPECT_EQ(fin["got_item_num"].AsInt(), 0);
      continue;
    }
    ++brought;
    EXPECT_EQ(fin["got_item"].AsInt(), 2011010) << i;
    EXPECT_EQ(fin["got_item_num"].AsInt(), 1);
    EXPECT_EQ(fin["action_result"]["got_item_total_num"].AsInt(), held + brought);
    EXPECT_EQ(fin["got_game_coin"].AsInt(), 0);
  }
  // Strictly between 0 and 12 of the 24 runs: the material turns up sometimes, but in fewer than
  // half of them.
  EXPECT_GT(brought, 0);
  EXPECT_LT(brought, runs / 2);
}

TEST(ManRulesTest, PaidFinishCostsOneCashAStartedMinute) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  ASSERT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "6001010"}})), "200");  // 300 s
  // 300 - 179 = 121 s, which rounds up to 3 minutes and so costs 3 cash. With 2 cash the finish is
  // refused and the action keeps running; with 10 it leaves 7.
  s.AdvanceClock(179);  // 121 s left: 3 minutes begun
  s.Admin({"set-player", "p", "shop_coin", "2"});
  EXPECT_EQ(ReplyCode(Req(s, "payfinishtraining")), "421");
  EXPECT_EQ(Column(s, "train_id"), 6001010);
  s.Admin({"set-player", "p", "shop_coin", "10"});
  auto fin = Req(s, "payfinishtraining");
  ASSERT_EQ(ReplyCode(fin), "200");
  EXPECT_EQ(fin["action_result"]["shop_coin"].AsInt(), 7);
  EXPECT_EQ(Column(s, "shop_coin"), 7);
  EXPECT_EQ(ReplyCode(Req(s, "payfinishtraining")), "409");
}

TEST(ManRulesTest, StarvingMakesHimSickThenDeadAndRevivalPaysForHim) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  // Three points are still enough for him to count as healthy (status 0); ten minutes later they
  // are gone and he is sick (status 1).
  s.Admin({"set-player", "p", "hungry_pt", "3"});
  auto st = Req(s, "checkmanstatus");
  ASSERT_EQ(ReplyCode(st), "200");
  EXPECT_EQ(st["man_status"].AsInt(), 0);
  EXPECT_GE(st["next_refresh_man_status_time"].AsInt(), 5);
  s.AdvanceClock(600);
  st = Req(s, "checkmanstatus");
  EXPECT_EQ(st["hungry_pt"].AsInt(), 0);
  EXPECT_EQ(st["man_status"].AsInt(), 1);
  EXPECT_EQ(ReplyCode(Req(s, "rezman")), "409");  // not dead
  // A further day without food takes him from sick to dead (status 9). No later change is due
  // then, so the next refresh time is -1.
  s.AdvanceClock(86400);
  st = Req(s, "checkmanstatus");
  EXPECT_EQ(st["man_status"].AsInt(), 9);
  EXPECT_EQ(st["next_refresh_man_status_time"].AsInt(), -1);
  EXPECT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "6000010"}})), "409");  // a dead man does nothing
  EXPECT_EQ(ReplyCode(Req(s, "startrest")), "409");

  // One coin short of the price of 2000: the refusal leaves him dead. With 2500 the revival
  // succeeds and 500 remain.
  s.Admin({"set-player", "p", "game_coin", "1999"});
  EXPECT_EQ(ReplyCode(Req(s, "rezman")), "420");
  EXPECT_EQ(Column(s, "man_status"), 9);
  s.Admin({"set-player", "p", "game_coin", "2500"});
  auto rez = Req(s, "rezman");
  ASSERT_EQ(ReplyCode(rez), "200");
  EXPECT_EQ(rez["man_status"].AsInt(), 0);
  EXPECT_EQ(rez["game_coin"].AsInt(), 500);
}

TEST(ManRulesTest, RestGivesStaminaBackAndStopsTheAction) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  // Starts well below the 100 used elsewhere, so that the points gained by resting show up in
  // full.
  s.Admin({"set-player", "p", "tired_pt", "40"});
  auto r = Req(s, "startrest");
  ASSERT_EQ(ReplyCode(r), "200");
  EXPECT_EQ(r["rest_status"].AsInt(), 1);
  // He cannot start an action while resting; the same 409 answers a start while another action
  // runs.
  EXPECT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "6000010"}})), "409");
  s.AdvanceClock(300);
  r = Req(s, "gettiredstatus");
  // Five minutes of rest give five points.
  EXPECT_EQ(r["tired_pt"].AsInt(), 45);
  r = Req(s, "stoprest");
  EXPECT_EQ(r["rest_status"].AsInt(), 0);
  EXPECT_EQ(ReplyCode(Req(s, "stoprest")), "200");  // always answers
}

TEST(ManRulesTest, ANeighboursOfferIsAcceptedOnceAndAddsItsAction) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  int64_t offer = 0;
  // Whether a neighbour offers anything is a matter of chance, and 0 means no offer this time.
  // Sixty tries bound the loop, and 6002010 is the one action of the sheet that may come up.
  for (int i = 0; i < 60 && offer == 0; ++i) offer = Req(s, "npcgivetrain")["train_id"].AsInt();
  ASSERT_EQ(offer, 6002010);
  EXPECT_EQ(Req(s, "npcgivetrain")["train_id"].AsInt(), offer);  // the same offer until answered
  EXPECT_EQ(ReplyCode(Req(s, "confirmtrain", {{"train_id", "6002010"}, {"accept", "yes"}})), "400");
  // A real action, but not the one on offer, so this is a conflict (409), while the malformed
  // answer above is a bad request (400).
  EXPECT_EQ(ReplyCode(Req(s, "confirmtrain", {{"train_id", "6000010"}, {"accept", "1"}})), "409");
  ASSERT_EQ(ReplyCode(Req(s, "confirmtrain", {{"train_id", "6002010"}, {"accept", "1"}})), "200");
  // Accepting uses the offer up, so the same answer given again finds nothing to accept.
  EXPECT_EQ(ReplyCode(Req(s, "confirmtrain", {{"train_id", "6002010"}, {"accept", "1"}})), "409");
  auto list = Req(s, "gettrainlist")["train_list"];
  // The two ordinary actions plus the accepted one. It has a single use, so the list is back to
  // two after its collection.
  ASSERT_EQ(list.size(), 3u);
  ASSERT_EQ(ReplyCode(Req(s, "gotraining", {{"train_id", "6002010"}})), "200");
  s.AdvanceClock(181);
  auto fin = Req(s, "finishtraining");
  ASSERT_EQ(ReplyCode(fin), "200");
  EXPECT_EQ(fin["got_game_coin"].AsInt(), 300);
  EXPECT_EQ(fin["got_item"].AsInt(), 2010230);
  EXPECT_EQ(Req(s, "gettrainlist")["train_list"].size(), 2u);  // used up
}

TEST(ManRulesTest, HarvestsRipenAreCollectedOnceAndHouseLevelsCostTheirPrice) {
  TestServer s(kSheets);
  s.CreatePlayer("p");
  auto times = Req(s, "gethouseitemlefttime");
  EXPECT_EQ(times["greenpot_time_left"].AsInt(), -1);  // locked
  EXPECT_EQ(ReplyCode(Req(s, "gethouseitem", {{"item_type", "6"}})), "706");
  EXPECT_EQ(ReplyCode(Req(s, "gethouseitem", {{"item_type", "5"}})), "400");

  // Setting the timer to 0 makes the locked pot ripe at once, so the next request can harvest it.
  s.Admin({"set-timer", "p", "green", "0"});
  auto got = Req(s, "gethouseitem", {{"item_type", "6"}});
  ASSERT_EQ(ReplyCode(got), "200");
  EXPECT_EQ(got["item_id"].AsInt(), 2011010);
  EXPECT_GE(got["item_num"].AsInt(), 1);
  // Collecting starts the next ripening, two hours in seconds. The second request comes before the
  // clock is moved, so it is refused and still shows the full 7200.
  EXPECT_EQ(got["greenpot_time_left"].AsInt(), 7200);
  auto again = Req(s, "gethouseitem", {{"item_type", "6"}});
  EXPECT_EQ(ReplyCode(again), "706");
  EXPECT_EQ(again["greenpot_time_left"].AsInt(), 7200);

  // The price comes from the row of the level being reached: going from 1 to 2 costs the 2000 of
  // row 2, so 1999 is refused and 2500 leaves 500.
  s.Admin({"set-player", "p", "house_lv", "1"});
  s.Admin({"set-player", "p", "game_coin", "1999"});
  EXPECT_EQ(ReplyCode(Req(s, "houselvup")), "420");
  s.Admin({"set-player", "p", "game_coin", "2500"});
  auto up = Req(s, "houselvup");
  ASSERT_EQ(ReplyCode(up), "200");
  EXPECT_EQ(up["house_lv"].AsInt(), 2);
  EXPECT_EQ(up["game_coin"].AsInt(), 500);
  // Row 3 has a coin price of 0, so the 500 coins left play no part; the refusal is for the
  // missing items, and the level stays at 2.
  EXPECT_EQ(ReplyCode(Req(s, "houselvup")), "422");  // level 3 costs magic chips
  EXPECT_EQ(Column(s, "house_lv"), 2);
}

}  // namespace
}  // namespace lantern::server
