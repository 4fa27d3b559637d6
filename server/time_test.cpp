// Players move with time: the advance steps before every rule, the clock a
// client on a virtual clock sends (honoured only under --test-clock), and a
// player's clock that never runs backwards.
#include <gtest/gtest.h>

#include "server/game_time.h"
#include "server/random.h"
#include "server/test_server.h"

namespace lantern::server {
namespace {

constexpr const char* kDevice = "time-dev";

int64_t Energy(TestServer& server) {
  return server.Login(kDevice)["user_profile"]["energy"].AsInt(-1);
}

// A player with 40 energy (of 100) whose clock stands at `t`.
void PlayerWithEnergy40(TestServer& server, int64_t t) {
  server.SetClientClock(t);
  server.CreatePlayer(kDevice);
  int code = -1;
  server.Admin({"set-player", kDevice, "energy", "40"}, &code);
  ASSERT_EQ(code, 0);
}

TEST(TimeTest, EnergyRefillsOnePointPerPeriodOfTheClientsClockUpToTheCap) {
  TestServer server;
  server.UseTestClock();
  // Far ahead of the system clock, so the player's clock is all that counts.
  const int64_t t = SystemNow() + 100000;
  PlayerWithEnergy40(server, t);

  server.SetClientClock(t + 600);
  json::Value login = server.Login(kDevice);
  EXPECT_EQ(login["user_profile"]["energy"].AsInt(), 40 + 600 / kEnergyPeriod);
  EXPECT_EQ(login["energy_time_left"].AsInt(), kEnergyPeriod);

  server.SetClientClock(t + 630);
  login = server.Login(kDevice);
  EXPECT_EQ(login["user_profile"]["energy"].AsInt(), 50);
  EXPECT_EQ(login["energy_time_left"].AsInt(), 30);

  // An earlier time from the client moves nothing back and refills nothing.
  server.SetClientClock(t);
  EXPECT_EQ(Energy(server), 50);
  EXPECT_EQ(server.Show(kDevice)["now"].AsInt(), t + 630);

  server.SetClientClock(t + 100000);
  EXPECT_EQ(Energy(server), 100);
  EXPECT_EQ(server.Show(kDevice)["timers"]["energy"].AsInt(), kEnergyPeriod);
}

TEST(TimeTest, AServerWithoutTheTestClockIgnoresTheHeader) {
  TestServer server;
  PlayerWithEnergy40(server, SystemNow() + 100000);
  server.SetClientClock(SystemNow() + 200000);
  EXPECT_EQ(Energy(server), 40);
  // Nor does a bad header matter to it.
  server.SetClientClock(std::nullopt);
  EXPECT_EQ(ReplyCode(server.Login(kDevice)), "200");
}

TEST(TimeTest, UnderTheTestClockABadClockHeaderIsRefusedAndChangesNothing) {
  TestServer server;
  server.UseTestClock();
  const int64_t t = SystemNow() + 100000;
  PlayerWithEnergy40(server, t);
  for (const char* bad : {"-5", "12abc", "1e18", "9999999999999"}) {
    httplib::Client cli("127.0.0.1", server.port());
    cli.set_read_timeout(10);
    httplib::Headers headers{{kClientClockHeader, bad}};
    std::string form = EncodeForm({{"ctrl", "init_login"},
                                   {"cert_code", std::string(kDefaultCertCode)},
                                   {"svn", "1.5"},
                                   {"udid", kDevice}});
    auto res = cli.Post("/login", headers, form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << bad;
    auto reply = json::Parse(res->body);
    ASSERT_TRUE(reply.ok()) << bad;
    EXPECT_EQ(ReplyCode(*reply.value), "400") << bad;
  }
  EXPECT_EQ(server.Show(kDevice)["now"].AsInt(), t);
  EXPECT_EQ(server.Show(kDevice)["player"]["energy"].AsInt(), 40);
}

// Spending energy from a full cap starts the refill period at that moment,
// not at some earlier time the cap was reached.
TEST(TimeTest, TheRefillPeriodStartsWhenEnergyDropsBelowTheCap) {
  TestServer server;
  server.UseTestClock();
  const int64_t t = SystemNow() + 100000;
  server.SetClientClock(t);
  server.CreatePlayer(kDevice);
  server.SetClientClock(t + 5000);
  EXPECT_EQ(Energy(server), 100);
  server.Admin({"set-item", kDevice, "2019970", "99"});
  server.SetClientClock(t + 5059);
  EXPECT_EQ(Energy(server), 99);
  server.SetClientClock(t + 5060);
  EXPECT_EQ(Energy(server), 100);
}

TEST(TimeTest, SecondsLeftAndCheckTimesAreNeverNegative) {
  EXPECT_EQ(SecondsLeft(std::nullopt, 100), -1);
  EXPECT_EQ(SecondsLeft(50, 100), 0);
  EXPECT_EQ(SecondsLeft(160, 100), 60);
  EXPECT_EQ(NextCheckSeconds(std::nullopt, 100), -1);
  EXPECT_EQ(NextCheckSeconds(90, 100), kMinCheckSeconds);
  EXPECT_EQ(NextCheckSeconds(102, 100), kMinCheckSeconds);
  EXPECT_EQ(NextCheckSeconds(400, 100), 300);
}

TEST(TimeTest, ASeededRandomDrawsTheSameSequenceAgain) {
  auto draws = [](std::optional<uint64_t> seed) {
    Random r(seed);
    std::vector<int64_t> out;
    for (int i = 0; i < 50; ++i) out.push_back(r.Between(1, 1000));
    return out;
  };
  EXPECT_EQ(draws(7), draws(7));
  EXPECT_NE(draws(7), draws(8));
  Random r(1);
  for (int i = 0; i < 1000; ++i) {
    int64_t v = r.Between(-2, 2);
    ASSERT_TRUE(v >= -2 && v <= 2) << v;
  }
  EXPECT_EQ(r.Between(5, 5), 5);
  EXPECT_EQ(r.Between(5, 1), 5);
}

TEST(TimeTest, ARetriedRequestDrawsWhatItsFirstTryDrewAndTheServerMovesOnce) {
  auto three = [](Random& r) {
    return std::vector<int64_t>{r.Between(1, 1000), r.Between(1, 1000), r.Between(1, 1000)};
  };
  Random server(7), alone(7);
  Random idle = Random::ForRequest(server);  // never draws: takes nothing from the server
  Random request = Random::ForRequest(server);
  idle.Rewind();
  request.Rewind();
  auto first = three(request);
  request.Rewind();
  EXPECT_EQ(three(request), first);
  // The server's sequence moved by one draw, the request's seed.
  alone.Between(0, 1);
  Random next = Random::ForRequest(server), expected = Random::ForRequest(alone);
  EXPECT_EQ(three(next), three(expected));
  EXPECT_NE(three(next), first);
}

}  // namespace
}  // namespace lantern::server
