// Fixture of the patch and login scenarios: the headless client run as a
// child process on the build's content folder, each "device" with its own
// data folder, against servers in this process on loopback ports.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "game/base/define.h"
#include "server/test_server.h"

namespace patch_login {

namespace fs = std::filesystem;

class ClientE2E : public ::testing::Test {
 protected:
  // The folder of device `n`'s data, the game's documents inside it, and
  // the bundle cache folder below those, where downloaded bundles land.
  fs::path DataDir(int n = 0) const { return fs::path(tmp.path()) / ("device" + std::to_string(n)); }
  fs::path Docs(int n = 0) const {
    return DataDir(n) / Define::Project::companyName / Define::Project::productName;
  }
  fs::path Bundles(int n = 0) const { return Docs(n) / "Bundles"; }
  // Device `n`'s settings folder ($XDG_CONFIG_HOME of its runs).
  fs::path ConfigDir(int n = 0) const { return fs::path(tmp.path()) / ("config" + std::to_string(n)); }
  static fs::path Content() { return fs::path(e2e::BinDir()) / ".." / "content"; }

  // `env` with the device's own configuration folder.
  std::map<std::string, std::string> WithConfigDir(std::map<std::string, std::string> env, int device) const {
    env["XDG_CONFIG_HOME"] = ConfigDir(device).string();
    return env;
  }
  // Runs the client with a script to its end; the output is kept in `output`.
  int RunClient(const std::string& script, const std::string& server, const std::string& patch,
                int device = 0, double timeout = 60, const std::map<std::string, std::string>& env = {}) {
    std::string file = tmp / ("script" + std::to_string(++runs) + ".txt");
    e2e::WriteFile(file, script);
    std::vector<std::string> argv{(fs::path(e2e::BinDir()) / "lantern").string(),
                                  "--headless",
                                  "--virtual-clock",
                                  "--content",
                                  Content().string(),
                                  "--data-dir",
                                  DataDir(device).string(),
                                  "--server",
                                  server,
                                  "--patch-server",
                                  patch,
                                  "--script",
                                  file};
    argv.insert(argv.end(), client_args.begin(), client_args.end());
    auto r = e2e::Run(argv, WithConfigDir(env, device), timeout);
    output = r.output;
    return r.exit_code;
  }

  // The lines of the last run's output that contain `text`.
  std::vector<std::string> Lines(const std::string& text) const {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < output.size()) {
      size_t end = output.find('\n', start);
      if (end == std::string::npos) end = output.size();
      std::string line = output.substr(start, end - start);
      if (line.find(text) != std::string::npos) out.push_back(line);
      start = end + 1;
    }
    return out;
  }
  bool Logged(const std::string& text) const { return output.find(text) != std::string::npos; }

  e2e::TempDir tmp{"lantern_patch_login"};
  std::string output;
  int runs = 0;
  // More arguments for every client run ("--seed", "7").
  std::vector<std::string> client_args;
};

// The local server on the packed content: its sheets drive the rules and its
// patch tree serves the bundles.
class PackedServerE2E : public ClientE2E {
 public:
  // Puts the packed sheets and patch tree under `s` and restarts it on them.
  static void ServePacked(lantern::server::TestServer& s) {
    ASSERT_TRUE(fs::exists(Content() / "sheets")) << "no packed content in " << Content();
    const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(Content() / "sheets", s.root() / "content", opts);
    fs::copy(Content() / "patch", s.root() / "patch", opts);
    s.Restart();
  }

 protected:
  void SetUp() override { ServePacked(server); }

  lantern::server::TestServer server;
};

// A new device: the name asked for and given, on to the first story stage.
inline const char* kNewPlayer =
    "wait-scene Login 30\n"
    "tap @SendLogin 10\n"
    "type @PanelInputName.Name Ann\n"
    "tap @OnClickOK 10\n"
    "wait-scene Story 30\n"
    "quit\n";

// kNewPlayer with the client's clock ten minutes ahead of the wall clock
// (for a server on the test clock). Each later run's clock starts from the
// wall clock, so behind the player's, and the server carries a client clock
// that is behind forward: every later run goes on exactly from the player's
// clock, and the due times admin commands set count from it. Without the
// lead, the time a busy machine takes between two runs would pass for the
// player.
inline const std::string kNewPlayerAhead = "wait-scene Login 30\nadvance 600\n" + std::string(kNewPlayer);

// The only player of `server`, past the tutorial: its stages finished and
// the first chapter's first stage open, so that the next login goes to the
// house. Returns the player's udid (empty when there is none).
inline std::string PastTutorial(lantern::server::TestServer& server) {
  std::istringstream in(server.Admin({"players"}));
  std::string udid;
  in >> udid;
  if (udid.empty()) return udid;
  for (const char* stage :
       {"1000010", "1000020", "1000030", "1000040", "1000050", "1000060", "1000070", "1001010"})
    server.Admin({"set-stage", udid, stage, "2"});
  server.Admin({"set-stage", udid, "1001020", "1"});
  return udid;
}

// The transfer from the login screen with a link code and a password, up to
// the server's answer; `then` goes on from there.
inline std::string TransferScript(const std::string& code, const std::string& password,
                                  const std::string& then) {
  return "wait-scene Login 30\ntap @OpenGetBackAccount 10\ntype @PanelInputTwo.Value_1 " + code +
         "\ntype @PanelInputTwo.Value_2 " + password +
         "\ntap @OnClickOK 10\nwait-log \"Receive GetBackAccount\" 20\n" + then + "quit\n";
}

// A loopback address where nothing listens.
inline const std::string kNoServer = "http://127.0.0.1:9/";

}  // namespace patch_login
