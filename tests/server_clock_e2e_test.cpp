// The two clocks end to end: the headless client on its virtual clock against
// a local server started with the test clock. A script's `advance` between
// two requests moves the server's time too, so the energy the server answers
// with afterwards has refilled as the energy period says.
#include <sstream>

#include "patch_login_fixture.h"
#include "server/game_time.h"
#include "server/test_server.h"

namespace {

using patch_login::PackedServerE2E;
using patch_login::TransferScript;
namespace fs = std::filesystem;
using lantern::server::TestServer;
namespace json = lantern::json;

class ServerClockE2E : public PackedServerE2E {
 protected:
  void SetUp() override {
    PackedServerE2E::SetUp();
    server.UseTestClock();
  }
  int Play(const std::string& script) {
    return RunClient(script, server.base_url(), server.patch_base_url(), 0, 90);
  }
  // udid, name and link code of each player, in creation order.
  std::vector<std::vector<std::string>> Players() {
    std::istringstream in(server.Admin({"players"}));
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      out.push_back(w);
    }
    return out;
  }
};

TEST_F(ServerClockE2E, AnAdvanceBetweenTwoRequestsRefillsTheServersEnergy) {
  ASSERT_EQ(Play(patch_login::kNewPlayerAhead), 0) << output;
  auto players = Players();
  ASSERT_EQ(players.size(), 1u);
  ASSERT_EQ(players[0].size(), 3u);
  const std::string udid = players[0][0], code = players[0][2];
  ASSERT_EQ(patch_login::PastTutorial(server), udid);
  server.Post("setpassword", "setpassword", udid, {{"password", "lamp-oil"}});
  int rc = -1;
  server.Admin({"set-player", udid, "energy", "40"}, &rc);
  ASSERT_EQ(rc, 0);
  const int64_t anchor = server.Show(udid)["player"]["energy_anchor"].AsInt();

  // The first request (the account's own transfer) comes before the advance,
  // the login after it.
  ASSERT_EQ(
      Play(TransferScript(code, "lamp-oil",
                          "tap-if @OnClickClose 5\nadvance 600\ntap @SendLogin 10\nwait-scene Main 30\n")),
      0)
      << output;
  json::Value shown = server.Show(udid);
  const json::Value& p = shown["player"];
  // The script's own frames add a few seconds to the 600.
  const int64_t waited = p["clock_at"].AsInt() - anchor;
  const int64_t energy = p["energy"].AsInt();
  EXPECT_GE(waited, 600) << "the advance did not reach the server";
  EXPECT_LT(waited, 600 + lantern::server::kEnergyPeriod);
  EXPECT_EQ(energy, 40 + waited / lantern::server::kEnergyPeriod);
  EXPECT_EQ(energy, 50);
  // And the login reply the client read said so.
  EXPECT_TRUE(Logged("\"energy\":" + std::to_string(energy) + ",")) << output;
}

}  // namespace
