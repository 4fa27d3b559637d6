// The purchase rules on the server: the lottery's free draw by the player's
// calendar day, paid and ten draws; the witch shop's materials, the packs
// and the energy refills. Every refusal leaves the player as it was.
#include <gtest/gtest.h>

#include "server/lottery_day.h"
#include "server/purchase.h"
#include "server/test_server.h"

namespace lantern::server {
namespace {

class ShopRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { s.CreatePlayer("p"); }
  // What the admin view shows of the player, items and all.
  std::string State() {
    json::Value v = s.Show("p");
    return json::Write(v["player"]) + json::Write(v["items"]);
  }

  TestServer s;
};

TEST(LotteryDay, TheDayTurnsAtLocalMidnightInEveryZone) {
  constexpr int64_t kMidnightUtc = 20000 * 86400;  // a UTC midnight
  struct Case {
    int64_t offset;  // seconds east of UTC
    int64_t now;
    int64_t day, to_midnight;
  };
  const Case cases[] = {
      {0, kMidnightUtc - 1, 19999, 1},
      {0, kMidnightUtc, 20000, 86400},
      {8 * 3600, kMidnightUtc - 8 * 3600 - 1, 19999, 1},     // 23:59:59 local in UTC+8
      {8 * 3600, kMidnightUtc - 8 * 3600, 20000, 86400},     // local midnight is 16:00 UTC
      {8 * 3600, kMidnightUtc + 8 * 3600, 20000, 8 * 3600},  // 08:00 UTC+0 is no new day there
      {-5 * 3600, kMidnightUtc, 19999, 5 * 3600},            // 19:00 the evening before in UTC-5
      {-5 * 3600, kMidnightUtc + 5 * 3600, 20000, 86400},
      {0, -1, -1, 1},  // before the epoch the day rounds down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " now " << c.now);
    EXPECT_EQ(LocalDay(c.now, c.offset), c.day);
    EXPECT_EQ(SecondsToLocalMidnight(c.now, c.offset), c.to_midnight);
  }
}

TEST(Purchase, PricesAreCheckedIn64BitsAndCountsNeverPassTheLargest) {
  struct Case {
    int64_t unit, count;
    std::optional<int64_t> total;
  };
  const Case prices[] = {
      {30, 11, 330},
      {0, 999, 0},
      {2147483647, 1, 2147483647},
      {2147483647, 2, std::nullopt},  // wraps in 32 bits
      {3000000, 999, std::nullopt},   // 2,997,000,000: more than any count
      {2149, 999, 2146851},
      {-1, 5, std::nullopt},
      {5, -1, std::nullopt},
  };
  for (const Case& c : prices) EXPECT_EQ(TotalPrice(c.unit, c.count), c.total) << c.unit << " x " << c.count;
  EXPECT_TRUE(FitsCount(kMaxItemCount - 5, 5));
  EXPECT_FALSE(FitsCount(kMaxItemCount - 5, 6));
  EXPECT_FALSE(FitsCount(0, -1));
}

TEST_F(ShopRulesTest, TheFreeDrawIsOncePerDayAndThePaidOnesCostCash) {
  SetPlayer(s, "shop_coin", 1000);
  // A paid draw while the free one is due is refused, as is a bad form.
  EXPECT_EQ(ReplyCode(Req(s, "gogacha", {{"paid", "1"}})), "602");
  EXPECT_EQ(ReplyCode(Req(s, "gogacha", {{"paid", "2"}})), "400");
  EXPECT_EQ(ReplyCode(Req(s, "gogacha")), "400");

  auto free = Req(s, "gogacha", {{"paid", "0"}});
  ASSERT_EQ(ReplyCode(free), "200") << json::Write(free);
  EXPECT_TRUE(free["next_time"].IsInt());
  EXPECT_GT(free["next_time"].AsInt(), 0);
  EXPECT_LE(free["next_time"].AsInt(), 86400);
  const int64_t won_cash = free["shop_coin"].AsInt();
  EXPECT_EQ(free["action_result"]["shop_coin"].AsInt(), 1000 + won_cash);
  EXPECT_EQ(Column(s, "shop_coin"), 1000 + won_cash);

  const std::string before = State();
  EXPECT_EQ(ReplyCode(Req(s, "gogacha", {{"paid", "0"}})), "601");
  EXPECT_EQ(State(), before);

  auto paid = Req(s, "gogacha", {{"paid", "1"}});
  ASSERT_EQ(ReplyCode(paid), "200");
  EXPECT_EQ(paid["action_result"]["shop_coin"].AsInt(), 1000 + won_cash - 200 + paid["shop_coin"].AsInt());
  EXPECT_GT(paid["next_time"].AsInt(), 0) << "the wait for the free draw goes out after paid draws too";

  // The next day the free draw is due again. (The admin command moved the
  // player's clock to the wall clock, which may be a second ahead of this
  // server's.)
  s.AdvanceClock(paid["next_time"].AsInt() + 2);
  EXPECT_EQ(ReplyCode(Req(s, "gogacha", {{"paid", "1"}})), "602");
  EXPECT_EQ(ReplyCode(Req(s, "gogacha", {{"paid", "0"}})), "200");
}

TEST_F(ShopRulesTest, TenDrawsCost2000CashAndGiveTenPrizesOrNothing) {
  Req(s, "gogacha", {{"paid", "0"}});
  SetPlayer(s, "shop_coin", 1999);
  SetPlayer(s, "game_coin", 50);
  std::string before = State();
  EXPECT_EQ(ReplyCode(Req(s, "gogacha11")), "603");
  EXPECT_EQ(ReplyCode(Req(s, "gogacha", {{"paid", "0"}})), "601") << "the free draw was taken";
  EXPECT_EQ(State(), before);

  SetPlayer(s, "shop_coin", 2000);
  auto ten = Req(s, "gogacha11");
  ASSERT_EQ(ReplyCode(ten), "200");
  ASSERT_EQ(ten["gachas"].size(), 10u);
  int64_t cash = 0, coins = 50;
  for (size_t i = 0; i < 10; ++i) {
    const json::Value& g = ten["gachas"][i];
    cash += g["shop_coin"].AsInt();
    coins += g["game_coin"].AsInt();
    EXPECT_TRUE(g["game_coin"].AsInt() > 0 || g["shop_coin"].AsInt() > 0 || g["quantity"].AsInt() > 0);
  }
  EXPECT_EQ(ten["action_result"]["shop_coin"].AsInt(), cash);
  EXPECT_EQ(ten["action_result"]["game_coin"].AsInt(), coins);
  EXPECT_EQ(Column(s, "shop_coin"), cash);
}

TEST_F(ShopRulesTest, APrizeThatWouldPassTheLargestCountIsRefused) {
  SetPlayer(s, "game_coin", kMaxItemCount);
  SetPlayer(s, "shop_coin", kMaxItemCount);
  // With coins and Cash at the top, a coin or Cash prize cannot be granted;
  // some draw among a few is one.
  bool refused = false;
  for (int i = 0; i < 20 && !refused; ++i) {
    std::string before = State();
    auto r = Req(s, "gogacha11");
    if (ReplyCode(r) == "410") {
      refused = true;
      EXPECT_EQ(State(), before);
    } else {
      ASSERT_EQ(ReplyCode(r), "200");
      SetPlayer(s, "shop_coin", kMaxItemCount);
    }
  }
  EXPECT_TRUE(refused);
}

TEST_F(ShopRulesTest, AMaterialCostsItsPriceTimesTheNumberInItsOwnCurrency) {
  auto coins = Req(s, "getstoreitems", {{"coin_type", "1"}});
  ASSERT_EQ(ReplyCode(coins), "200");
  ASSERT_GT(coins["store_items"].size(), 0u);
  EXPECT_EQ(coins["store_items"][0].AsInt(), 2011010);
  EXPECT_EQ(ReplyCode(Req(s, "getstoreitems", {{"coin_type", "3"}})), "400");

  SetPlayer(s, "game_coin", 1000);
  SetPlayer(s, "shop_coin", 1000);
  const int64_t held = Item(s, 2011010);
  auto r = Req(s, "buymaterial", {{"item_id", "2011010"}, {"num", "11"}});
  ASSERT_EQ(ReplyCode(r), "200");
  EXPECT_EQ(r["game_coin"].AsInt(), 1000 - 30 * 11);
  EXPECT_EQ(r["shop_coin"].AsInt(), 1000);
  EXPECT_EQ(r["item_num"].AsInt(), held + 11);
  EXPECT_EQ(Item(s, 2011010), held + 11);

  struct Refusal {
    const char* item_id;
    const char* num;
    const char* code;
  };
  const Refusal refusals[] = {
      {"2011010", "0", "400"},    {"2011010", "1000", "400"}, {"2011010", "-1", "400"},
      {"2011010", "x", "400"},    {"2099999", "1", "400"},    {"2011010", "999", "420"},
      {"4294967297", "1", "400"},
  };
  std::string before = State();
  for (const Refusal& c : refusals) {
    EXPECT_EQ(ReplyCode(Req(s, "buymaterial", {{"item_id", c.item_id}, {"num", c.num}})), c.code)
        << c.item_id << " x " << c.num;
  }
  EXPECT_EQ(State(), before);
}

TEST_F(ShopRulesTest, AMaterialThatWouldPassTheLargestCountIsRefused) {
  SetPlayer(s, "game_coin", 1000);
  SetItem(s, 2011010, kMaxItemCount - 1);
  std::string before = State();
  EXPECT_EQ(ReplyCode(Req(s, "buymaterial", {{"item_id", "2011010"}, {"num", "2"}})), "410");
  EXPECT_EQ(State(), before);
  EXPECT_EQ(ReplyCode(Req(s, "buymaterial", {{"item_id", "2011010"}, {"num", "1"}})), "200");
}

TEST_F(ShopRulesTest, EnergyRefillsToTheCapForCashOrATicket) {
  const int64_t cap = Column(s, "energy_cap");
  SetPlayer(s, "energy", 10);
  SetPlayer(s, "shop_coin", 199);
  std::string before = State();
  EXPECT_EQ(ReplyCode(Req(s, "uscr_energy")), "421");
  EXPECT_EQ(State(), before);

  SetPlayer(s, "shop_coin", 200);
  auto r = Req(s, "uscr_energy");
  ASSERT_EQ(ReplyCode(r), "200");
  EXPECT_EQ(r["action_result"]["energy"].AsInt(), cap);
  EXPECT_EQ(r["action_result"]["shop_coin"].AsInt(), 0);
  EXPECT_EQ(Column(s, "energy"), cap);
  EXPECT_EQ(Column(s, "shop_coin"), 0);

  // Full energy is refused, and so is a ticket without one held.
  SetPlayer(s, "shop_coin", 500);
  SetItem(s, 2019960, 1);
  before = State();
  EXPECT_EQ(ReplyCode(Req(s, "uscr_energy")), "409");
  EXPECT_EQ(ReplyCode(Req(s, "useenergyticket")), "409");
  EXPECT_EQ(State(), before);

  SetPlayer(s, "energy", 3);
  auto t = Req(s, "useenergyticket");
  ASSERT_EQ(ReplyCode(t), "200");
  EXPECT_EQ(t["action_result"]["energy"].AsInt(), cap);
  EXPECT_EQ(t["action_result"]["energy_ticket"].AsInt(), 0);
  SetPlayer(s, "energy", 3);
  EXPECT_EQ(ReplyCode(Req(s, "useenergyticket")), "422");
}

TEST_F(ShopRulesTest, OnceOnlyPacksAreSoldOnceAndOthersStayOnSale) {
  auto list = Req(s, "getpack");
  ASSERT_EQ(ReplyCode(list), "200");
  EXPECT_EQ(list["pack_ids"].size(), 0u) << json::Write(list);

  SetPlayer(s, "shop_coin", 1000);
  SetPlayer(s, "game_coin", 0);
  const int64_t tickets = Item(s, 2019960);
  // Pack 1: free, once only; 1000 coins, a ticket and two cat foods.
  auto r = Req(s, "buypack", {{"pack_id", "1"}});
  ASSERT_EQ(ReplyCode(r), "200");
  EXPECT_EQ(r["action_result"]["game_coin"].AsInt(), 1000);
  EXPECT_EQ(r["action_result"]["shop_coin"].AsInt(), 1000);
  EXPECT_EQ(r["action_result"]["item_1_id"].AsInt(), 2019960);
  EXPECT_EQ(r["action_result"]["item_1_total"].AsInt(), tickets + 1);
  list = Req(s, "getpack");
  ASSERT_EQ(list["pack_ids"].size(), 1u);
  EXPECT_EQ(list["pack_ids"][0].AsInt(), 1);

  std::string before = State();
  EXPECT_EQ(ReplyCode(Req(s, "buypack", {{"pack_id", "1"}})), "409");
  EXPECT_EQ(ReplyCode(Req(s, "buypack", {{"pack_id", "99"}})), "400");
  EXPECT_EQ(ReplyCode(Req(s, "buypack", {{"pack_id", "12"}})), "421");  // 1200 Cash
  EXPECT_EQ(State(), before);

  // Pack 2 stays on sale after it was bought.
  ASSERT_EQ(ReplyCode(Req(s, "buypack", {{"pack_id", "2"}})), "200");
  ASSERT_EQ(ReplyCode(Req(s, "buypack", {{"pack_id", "2"}})), "200");
  EXPECT_EQ(Column(s, "shop_coin"), 600);
  EXPECT_EQ(Req(s, "getpack")["pack_ids"].size(), 1u);
}

}  // namespace
}  // namespace lantern::server
