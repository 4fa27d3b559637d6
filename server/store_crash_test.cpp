// The server's database under simulated power failures: a request that was
// answered "200" is still there when the server comes back, whichever write
// or sync the power failed at. Four clients post at once, so the pooled
// connections share the WAL as in play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/json/value.h"
#include "engine/prefs/crash_vfs_test_util.h"
#include "server/admin.h"
#include "server/config.h"
#include "server/form.h"
#include "server/game_server.h"

namespace lantern::server {
namespace {

namespace fs = std::filesystem;
using lantern::testing::CrashVfs;

constexpr int kClients = 4;
constexpr int kProfilesEach = 6;

struct Round {
  std::set<std::string> acked;  // devices whose profile creation was answered "200"
};

// Creates profiles from kClients threads until each is done or the power
// has failed.
Round CreateProfiles(GameServer& server, int round) {
  Round out;
  std::mutex mu;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < kProfilesEach; ++i) {
        std::string udid =
            "crash-" + std::to_string(round) + "-" + std::to_string(c) + "-" + std::to_string(i);
        FormFields form{{"ctrl", "init_profile"},
                        {"cert_code", std::string(kDefaultCertCode)},
                        {"svn", std::string(kProtocolVersion)},
                        {"udid", udid},
                        {"playername", "Ann"},
                        {"manname", "Hold"}};
        HttpReply reply = server.Handle("createprofile", EncodeForm(form));
        auto parsed = json::Parse(reply.body);
        if (parsed.ok() && (*parsed.value)["error_code"].AsString() == "200") {
          std::lock_guard lock(mu);
          out.acked.insert(udid);
        }
        if (CrashVfs::Get().PoweredOff()) return;
      }
    });
  }
  for (auto& t : clients) t.join();
  return out;
}

std::unique_ptr<GameServer> Start(const fs::path& db, bool crash_vfs) {
  GameServerOptions options;
  options.db_path = db.string();
  if (crash_vfs) options.db.vfs = CrashVfs::kName;
  options.cert_code = std::string(kDefaultCertCode);
  options.hash_cost = HashCost::Minimal;
  options.log_key = "crash-test";
  std::string error;
  auto server = GameServer::Create(std::move(options), &error);
  EXPECT_TRUE(server) << error;
  return server;
}

TEST(ServerStoreCrash, EveryAnsweredRequestSurvivesAPowerFailure) {
  const fs::path dir = fs::temp_directory_path() / ("lantern_server_crash_" + std::to_string(::getpid()));
  CrashVfs& vfs = CrashVfs::Get();
  uint64_t ops_per_round = 0;
  for (int round = -1; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::mt19937 rng(uint32_t(round + 7));
    Round r;
    {
      auto server = Start(dir / "server.db", true);
      ASSERT_TRUE(server);
      const uint64_t start = vfs.Ops();
      if (round >= 0) vfs.ArmAfter(1 + rng() % ops_per_round);
      r = CreateProfiles(*server, round);
      if (round < 0) ops_per_round = vfs.Ops() - start;
    }  // every connection closed with the power still off
    vfs.Restore(rng());
    if (round < 0) {
      ASSERT_EQ(r.acked.size(), size_t(kClients * kProfilesEach));
      continue;
    }
    std::ostringstream out, err;
    ASSERT_EQ(RunAdmin((dir / "server.db").string(), {"players"}, out, err), 0) << err.str();
    for (const std::string& udid : r.acked) EXPECT_NE(out.str().find(udid + " "), std::string::npos) << udid;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lantern::server
