// Gifts and feeding on the server: what a food and a gift do to fullness,
// love, the man's sickness and the item counts, with their refusals; the
// gift box free when due, paid before, with seeded contents that the reply's
// totals account for.
#include <gtest/gtest.h>

#include "server/test_server.h"

namespace lantern::server {
namespace {

constexpr const char* kDev = "gift-dev";
constexpr int64_t kBread = 2010110, kMedicine = 2010160, kFlowers = 2010210, kCatFood = 2010600;

class GiftsTest : public ::testing::Test {
 protected:
  // On the test clock, so the box's time left does not depend on how fast the test runs.
  void SetUp() override {
    // The clock is fixed before the player is created, so everything happens at `start` until a
    // test moves it; the box test relies on this when it expects exactly 21600 seconds left.
    server.UseTestClock();
    server.SetClientClock(start);
    server.CreatePlayer(kDev);
  }
  const int64_t start = SystemNow();
  // Reads the count from what Show reports; an item with no row counts as 0, so using up the last
  // one passes whether or not its row stays.
  int64_t Held(int64_t item) {
    const json::Value shown = server.Show(kDev);
    for (const auto& row : shown["items"].AsArray())
      if (row["item_id"].AsInt() == item) return row["nums"].AsInt();
    return 0;
  }
  // The id is passed as text so that tests can also send malformed ones.
  json::Value Give(const char* ctrl, const std::string& item) {
    return Req(server, ctrl, {{"item_id", item}}, kDev);
  }
  TestServer server;
};

TEST_F(GiftsTest, FoodRaisesFullnessUpToTheCapAndOnlyTheMedicineFeedsAFullManAndCuresHim) {
  struct Case {
    const char* what;
    int64_t hungry, status, item, held;
    const char* code;
    int64_t hungry_after, status_after;
  };
  // Bread adds 40: 120 becomes 160, and 190 stops at 200 instead of 230. Medicine adds the same 40
  // to 60 but also turns status 1 into 0. The refused rows, 697 when full, 422 with none held and
  // 400 for the wrong kind of item, keep fullness and status as they were.
  const Case cases[] = {
      {"bread at 120", 120, 0, kBread, 2, "200", 160, 0},
      {"bread stops at the cap", 190, 0, kBread, 2, "200", 200, 0},
      {"a full man eats no bread", 200, 0, kBread, 2, "697", 200, 0},
      {"the medicine goes down even when full", 200, 0, kMedicine, 2, "200", 200, 0},
      {"the medicine cures", 60, 1, kMedicine, 2, "200", 100, 0},
      {"bread does not cure", 60, 1, kBread, 2, "200", 100, 1},
      {"none held", 50, 0, kBread, 0, "422", 50, 0},
      {"a gift is no food", 50, 0, kFlowers, 2, "400", 50, 0},
      {"cat food is not for him", 50, 0, kCatFood, 2, "400", 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one player, so each sets its starting state anew; otherwise a cure or a meal
    // would carry over into the next row.
    SetPlayer(server, "hungry_pt", c.hungry, kDev);
    SetPlayer(server, "tired_pt", 80, kDev);
    SetPlayer(server, "man_status", c.status, kDev);
    SetItem(server, c.item, c.held, kDev);
    json::Value r = Give("feedfood", std::to_string(c.item));
    EXPECT_EQ(r["error_code"].AsString(), c.code);
    EXPECT_EQ(Column(server, "hungry_pt", kDev), c.hungry_after);
    EXPECT_EQ(Column(server, "man_status", kDev), c.status_after);
    // Only an accepted feeding uses up an item: medicine given to a full man goes from 2 to 1,
    // while the refused bread stays at 2.
    const int64_t left = c.held - (std::string(c.code) == "200" ? 1 : 0);
    EXPECT_EQ(Held(c.item), left);
    if (std::string(c.code) == "200") {
      EXPECT_EQ(r["item_num"].AsInt(), left);
      EXPECT_EQ(r["hungry_pt"].AsInt(), c.hungry_after);
    }
  }
  // Empty, not a number, beyond 32 bits and zero: each must get the same 400 as an item of the
  // wrong kind.
  for (const char* bad : {"", "x", "99999999999", "0"})
    EXPECT_EQ(Give("feedfood", bad)["error_code"].AsString(), "400") << bad;
}

TEST_F(GiftsTest, AGiftRaisesLoveUpToItsCap) {
  struct Case {
    const char* what;
    int64_t love, item, held;
    const char* code;
    int64_t love_after;
  };
  // Flowers add 30: 100 becomes 130, and 56990 stops at 57000 instead of 57020. The capped gift is
  // still used up, leaving 2 of 3.
  const Case cases[] = {
      {"flowers", 100, kFlowers, 1, "200", 130},
      {"love stops at 57000", 56990, kFlowers, 3, "200", 57000},
      {"none held", 100, kFlowers, 0, "422", 100},
      {"bread is no gift", 100, kBread, 3, "400", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPlayer(server, "good_pt", c.love, kDev);
    SetItem(server, c.item, c.held, kDev);
    json::Value r = Give("givegift", std::to_string(c.item));
    EXPECT_EQ(r["error_code"].AsString(), c.code);
    EXPECT_EQ(Column(server, "good_pt", kDev), c.love_after);
    if (std::string(c.code) == "200") {
      EXPECT_EQ(r["good_pt"].AsInt(), c.love_after);
      EXPECT_EQ(r["item_num"].AsInt(), c.held - 1);
      EXPECT_EQ(Held(c.item), c.held - 1);
    }
  }
}

// Every entry of a box is in the counts: coins and Cash in the totals, items
// by their new totals.
void ExpectBoxAccountedFor(const json::Value& r, int64_t coins_before, int64_t cash_before) {
  // A failed ASSERT leaves only this helper, so the calling test goes on with its next step.
  ASSERT_EQ(r["error_code"].AsString(), "200");
  EXPECT_EQ(r["six_hour_bonus_time"].AsDouble(), 21600.0);
  const auto& list = r["six_hour_gift_list"].AsArray();
  ASSERT_GE(list.size(), 1u);
  ASSERT_LE(list.size(), 3u);
  int64_t coins = 0, cash = 0;
  for (const auto& e : list) {
    coins += e["game_coin"].AsInt();
    cash += e["shop_coin"].AsInt();
    // Each comparison counts as 0 or 1, so an empty entry gives 0 and one holding both coins and
    // an item gives 2; both fail.
    const int kinds =
        (e["game_coin"].AsInt() > 0) + (e["shop_coin"].AsInt() > 0) + (e["item_id"].AsInt() > 0);
    EXPECT_EQ(kinds, 1) << "one thing per entry";
    if (e["item_id"].AsInt() > 0) {
      EXPECT_GE(e["item_quantity"].AsInt(), 1);
    }
  }
  // The balances passed in must be those after any price is paid, since only the box's contents
  // are added here.
  EXPECT_EQ(r["action_result"]["game_coin"].AsInt(), coins_before + coins);
  EXPECT_EQ(r["action_result"]["shop_coin"].AsInt(), cash_before + cash);
}

TEST_F(GiftsTest, TheBoxOpensFreeWhenDueAndForCashBeforeAndNeverTwiceFree) {
  // Both balances are read before the post, because opening the box changes them.
  int64_t coins = Column(server, "game_coin", kDev), cash = Column(server, "shop_coin", kDev);
  json::Value free = server.Post("getsixhourgift", "getsixhourgift", kDev);
  ExpectBoxAccountedFor(free, coins, cash);
  EXPECT_EQ(server.Show(kDev)["timers"]["gift"].AsInt(), 21600);
  EXPECT_EQ(server.Post("getsixhourgift", "getsixhourgift", kDev)["error_code"].AsString(), "409");

  // One below the price must be refused without taking anything; exactly 300 is enough and leaves
  // 0, which is why the paid box is checked with a Cash balance of 0 before its contents.
  SetPlayer(server, "shop_coin", 299, kDev);
  EXPECT_EQ(server.Post("payforsixhourgift", "payforsixhourgift", kDev)["error_code"].AsString(), "421");
  EXPECT_EQ(Column(server, "shop_coin", kDev), 299);
  SetPlayer(server, "shop_coin", 300, kDev);
  // Read again, since the free box may have added coins.
  coins = Column(server, "game_coin", kDev);
  ExpectBoxAccountedFor(server.Post("payforsixhourgift", "payforsixhourgift", kDev), coins, 0);

  // Both boxes were opened at `start`, so this is the first second at which the next one is due.
  // Paying is tried first because the free opening would start a new wait.
  server.SetClientClock(start + 21600);
  EXPECT_EQ(server.Post("payforsixhourgift", "payforsixhourgift", kDev)["error_code"].AsString(), "409")
      << "a due box is opened free";
  EXPECT_EQ(server.Post("getsixhourgift", "getsixhourgift", kDev)["error_code"].AsString(), "200");
}

TEST(GiftBoxSeed, ASeededServerFillsTheBoxAlike) {
  // Each call builds a server and player of its own, so the second box is not refused as already
  // opened. Comparing the written JSON covers the order of the entries as well as their amounts.
  auto first_box = [](uint64_t seed) {
    TestServer s;
    s.UseSeed(seed);
    s.CreatePlayer(kDev);
    return json::Write(s.Post("getsixhourgift", "getsixhourgift", kDev)["six_hour_gift_list"]);
  };
  EXPECT_EQ(first_box(11), first_box(11));
}

}  // namespace
}  // namespace lantern::server
