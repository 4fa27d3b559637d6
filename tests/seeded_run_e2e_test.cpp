// Seeded runs end to end: the same script played twice, each time by a new
// device against a new server, both seeded alike, leaves the same player on
// the server. The script draws on both sides: the client's random name and
// the man's idle choices while the house's lamps flicker, the server's
// harvest and the reward of an action.
#include <sstream>

#include "patch_login_fixture.h"
#include "server/test_server.h"

namespace {

using patch_login::PackedServerE2E;
namespace json = lantern::json;

class SeededRunE2E : public patch_login::ClientE2E {
 protected:
  // One run on a fresh server seeded with `seed`, by device `device` with
  // the same seed; returns the player's "admin show".
  json::Value PlayOnce(int device, uint64_t seed) {
    lantern::server::TestServer server;
    PackedServerE2E::ServePacked(server);
    server.UseTestClock();
    server.UseSeed(seed);
    client_args = {"--seed", std::to_string(seed)};
    auto play = [&](const std::string& script) {
      EXPECT_EQ(RunClient(script, server.base_url(), server.patch_base_url(), device, 90), 0) << output;
    };
    play(
        "wait-scene Login 30\ntap @SendLogin 10\ntap @OnClickRandom 10\ntap @OnClickOK 10\n"
        "wait-scene Story 30\nquit\n");
    std::istringstream in(server.Admin({"players"}));
    std::string udid;
    in >> udid;
    EXPECT_FALSE(udid.empty());
    for (const char* stage :
         {"1000010", "1000020", "1000030", "1000040", "1000050", "1000060", "1000070", "1001010", "1001020"})
      server.Admin({"set-stage", udid, stage, "2"});
    server.Admin({"set-player", udid, "house_lv", "9"});
    server.Admin({"set-player", udid, "game_coin", "1000"});
    server.Admin({"set-timer", udid, "green", "0"});
    // A while in the house first, so the lamps and the man draw for a number
    // of frames that differs from run to run.
    play(
        "wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
        "wait-log \"Receive CheckManState\" 20\ntap-if @OnClickClose 5\n"
        "wait 3\n"
        "wait-shown **/GreenPot/Glow 10\ntap **/GreenPot 10\nwait-log \"Receive GetHouseItem\" 10\n"
        "tap **/Panel_GetItem/Base/BtnClose 10\nwait-gone **/Panel_GetItem 10\n"
        "wait-shown @SysHouse.spineMan 10\ntap @OnClickBook 10\nwait-shown **/G_Action_6001010 10\n"
        "scroll **/PanelAction/Base/List -1400\ntap **/G_Action_6001010/BtnAction 10\n"
        "wait-log \"Receive StartAction\" 10\n"
        "wait 2\nadvance 301\nwait-shown @SysHouse.spineMan 30\nwait-shown **/RedTip 10\n"
        "tap @OnClickBook 10\nwait-log \"Receive FinishAction\" 10\nquit\n");
    return server.Show(udid);
  }
};

// What two runs may not share: the device and its link code, and the times
// (each run's clocks start at the real time it began).
json::Value WithoutTimes(const json::Value& show) {
  json::Object player;
  for (const auto& [key, value] : show["player"].AsObject()) {
    bool time = key.ends_with("_at") || key.ends_with("_until") || key.ends_with("_anchor") ||
                key.ends_with("_day") || key == "clock_skew";
    if (!time && key != "udid" && key != "id" && key != "link_code") player.emplace_back(key, value);
  }
  return json::Object{{"player", std::move(player)}, {"items", show["items"]}, {"stages", show["stages"]}};
}

TEST_F(SeededRunE2E, TheSameSeedAndScriptLeaveTheSamePlayer) {
  json::Value first = PlayOnce(0, 7);
  std::string first_output = output;
  json::Value second = PlayOnce(1, 7);
  ASSERT_TRUE(first["player"].IsObject()) << first_output;
  EXPECT_EQ(json::Write(WithoutTimes(first)), json::Write(WithoutTimes(second)))
      << "first run:\n"
      << first_output << "\nsecond run:\n"
      << output;
}

}  // namespace
