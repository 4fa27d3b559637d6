// The player's calendar day: it turns at midnight of the time zone the
// player's device sends with its requests, not at midnight in UTC, and the
// daily gift follows it.
#include <gtest/gtest.h>

#include "server/game_time.h"
#include "server/test_server.h"

namespace lantern::server {
namespace {

constexpr int64_t kHour = 3600;
// 2026-12-24 00:00:00 UTC.
constexpr int64_t kDec24 = 20811 * kSecondsPerDay;

TEST(PlayerDayTest, TheDayTurnsAtLocalMidnightInEveryZone) {
  struct Case {
    const char* what;
    int64_t utc_offset, now, day, to_midnight;
  };
  const Case cases[] = {
      {"UTC, one second before midnight", 0, kDec24 - 1, 20810, 1},
      {"UTC, at midnight", 0, kDec24, 20811, kSecondsPerDay},
      {"UTC+8 at 07:59 local is still the 24th there", 8 * kHour, kDec24 - 1, 20811, 16 * kHour + 1},
      {"UTC+8 at 08:00 local: no turn at 08:00", 8 * kHour, kDec24, 20811, 16 * kHour},
      {"UTC+8 turns at its own midnight (16:00 UTC)", 8 * kHour, kDec24 + 16 * kHour, 20812, kSecondsPerDay},
      {"UTC+8 one second before that", 8 * kHour, kDec24 + 16 * kHour - 1, 20811, 1},
      {"UTC-5 at 19:00 local on the 23rd", -5 * kHour, kDec24, 20810, 5 * kHour},
      {"UTC-5 at its midnight (05:00 UTC)", -5 * kHour, kDec24 + 5 * kHour, 20811, kSecondsPerDay},
      {"UTC+5:45 just after its midnight", 5 * kHour + 45 * 60, kDec24 - 5 * kHour - 45 * 60 + 1, 20811,
       kSecondsPerDay - 1},
      {"UTC+14, the earliest zone", 14 * kHour, kDec24 - 14 * kHour, 20811, kSecondsPerDay},
      {"before the epoch", 0, -1, -1, 1},
      {"an offset past the widest zone counts as that zone", 30 * kHour, kDec24 - 14 * kHour, 20811,
       kSecondsPerDay},
  };
  for (const Case& c : cases) {
    Player p;
    p.utc_offset = c.utc_offset;
    EXPECT_EQ(LocalDay(c.now, c.utc_offset), c.day) << c.what;
    EXPECT_EQ(PlayerDay(p, c.now), c.day) << c.what;
    EXPECT_EQ(SecondsToLocalMidnight(c.now, c.utc_offset), c.to_midnight) << c.what;
  }
}

class DailyGiftDayTest : public ::testing::Test {
 protected:
  // Logs in at `t` (UTC seconds) from a device in zone `offset`; returns daily_bonus.
  int64_t LoginAt(int64_t t, const std::string& offset) {
    server.SetClientClock(t);
    server.SetClientZone(offset);
    return server.Login("zone-dev")["daily_bonus"].AsInt(-2);
  }
  void SetUp() override {
    server.UseTestClock();
    server.SetClientClock(kDec24 - 10 * kHour);
    server.SetClientZone(std::to_string(8 * kHour));
    server.Post("createprofile", "init_profile", "zone-dev", {{"playername", "Ann"}, {"manname", "Hold"}});
  }
  TestServer server;
};

TEST_F(DailyGiftDayTest, AUtcPlus8PlayerGetsTheNextGiftAtLocalMidnightNotAt8) {
  const std::string utc8 = std::to_string(8 * kHour);
  // 22:00 local on the 23rd (14:00 UTC): the first gift.
  EXPECT_EQ(LoginAt(kDec24 - 10 * kHour, utc8), 0);
  EXPECT_EQ(server.Show("zone-dev")["player"]["utc_offset"].AsInt(), 8 * kHour);
  // 07:59 and 08:00 local on the 24th are one day on: the second gift comes
  // at the first login after local midnight, once.
  EXPECT_EQ(LoginAt(kDec24 - 2 * kHour, utc8), 1);        // 06:00 local on the 24th
  EXPECT_EQ(LoginAt(kDec24 - 1, utc8), -1);               // 07:59:59 local
  EXPECT_EQ(LoginAt(kDec24, utc8), -1);                   // 08:00 local: nothing turns
  EXPECT_EQ(LoginAt(kDec24 + 16 * kHour - 1, utc8), -1);  // 23:59:59 local
  EXPECT_EQ(LoginAt(kDec24 + 16 * kHour, utc8), 2);       // midnight of the 25th
}

TEST_F(DailyGiftDayTest, MovingWestCannotTakeADayTwiceAndABadZoneIsRefused) {
  EXPECT_EQ(LoginAt(kDec24 + 11 * kHour, std::to_string(14 * kHour)), 0);  // 01:00 on the 25th in UTC+14
  // An hour later in UTC-10 it is 02:00 on the 24th: a day behind the last one given.
  EXPECT_EQ(LoginAt(kDec24 + 12 * kHour, std::to_string(-10 * kHour)), -1);
  for (const char* bad : {"+", "--3600", "8h", "50401", "-43201", "3600.5", "99999999"}) {
    server.SetClientZone(std::string(bad));
    EXPECT_EQ(server.Login("zone-dev")["error_code"].AsString(), "400") << bad;
  }
  EXPECT_EQ(server.Show("zone-dev")["player"]["utc_offset"].AsInt(), -10 * kHour);
}

}  // namespace
}  // namespace lantern::server
