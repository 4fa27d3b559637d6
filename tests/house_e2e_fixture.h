// Fixture of the house scenarios: a player past the tutorial on the packed
// server with the test clock, the headless client on its virtual clock, and
// the admin commands the scenarios set up and read back with.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "patch_login_fixture.h"
#include "server/test_server.h"

namespace house_e2e {

class HouseE2E : public patch_login::PackedServerE2E {
 protected:
  void SetUp() override {
    PackedServerE2E::SetUp();
    if (HasFatalFailure()) return;
    server.UseTestClock();
    ASSERT_EQ(Play(patch_login::kNewPlayerAhead), 0) << output;
    udid = patch_login::PastTutorial(server);
    ASSERT_FALSE(udid.empty());
  }
  // Runs the client with `script` against the server; the whole run may
  // take two minutes (a machine under load is slow in wall time).
  int Play(const std::string& script, const std::map<std::string, std::string>& env = {}) {
    return RunClient(script, server.base_url(), server.patch_base_url(), 0, 120, env);
  }
  // An admin command, which must succeed.
  void Admin(const std::vector<std::string>& command) {
    int rc = -1;
    std::string said = server.Admin(command, &rc);
    ASSERT_EQ(rc, 0) << said;
  }
  // set-player and set-item of the player.
  void Set(const std::string& field, const std::string& value) { Admin({"set-player", udid, field, value}); }
  void Hold(const std::string& item, int64_t n) { Admin({"set-item", udid, item, std::to_string(n)}); }
  // The player as "admin show" gives it, and one column of its row.
  lantern::json::Value Show() { return server.Show(udid); }
  int64_t Column(const std::string& name) { return lantern::server::Column(server, name, udid); }
  // How many of an item the player holds, as "admin show" lists them (0 for
  // one it lists not).
  int64_t Held(int64_t item) {
    const lantern::json::Value shown = server.Show(udid);
    for (const auto& row : shown["items"].AsArray())
      if (row["item_id"].AsInt() == item) return row["nums"].AsInt();
    return 0;
  }
  // A screenshot step into the run's folder; with LANTERN_HOUSE_SHOTS (or
  // LANTERN_SHOT_DIR) naming a folder, the pictures are copied there at the
  // end (to look at them).
  std::string Shot(const std::string& name) {
    shots.push_back(name);
    return "screenshot " + (tmp / (name + ".png")) + "\n";
  }
  void TearDown() override {
    const char* keep = std::getenv("LANTERN_HOUSE_SHOTS");
    if (!keep) keep = std::getenv("LANTERN_SHOT_DIR");
    if (!keep) return;
    std::filesystem::create_directories(keep);
    for (const auto& n : shots) {
      std::error_code ec;
      std::filesystem::copy_file(tmp / (n + ".png"), std::filesystem::path(keep) / (n + ".png"),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
  }
  // The actions in the player's book, as the server lists them.
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    lantern::json::Value reply = server.Post("gettrainlist", "gettrainlist", udid);
    for (const auto& a : reply["train_list"].AsArray()) out.push_back(std::to_string(a["train_id"].AsInt()));
    return out;
  }

  std::string udid;
  std::vector<std::string> shots;
};

// Into the house, past the tip about the man's state.
inline const std::string kToHouse =
    "wait-scene Login 30\n"
    "tap @SendLogin 10\n"
    "wait-scene Main 30\n"
    "wait-log \"Receive CheckManState\" 20\n"
    "tap-if @OnClickClose 5\n";

}  // namespace house_e2e
