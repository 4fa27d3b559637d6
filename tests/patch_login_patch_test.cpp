// Patching end to end: the headless client against the local server's patch
// port, then on to the Login scene.
#include <httplib.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "patch_login_fixture.h"
#include "server/test_server.h"

namespace {

using patch_login::ClientE2E;
using patch_login::kNoServer;
namespace fs = std::filesystem;

std::string Progress(int done, int total) {
  return "Update file please wait a few minutes......" + std::to_string(done) + "/" + std::to_string(total);
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string VerFile(const std::vector<std::pair<std::string, int>>& entries) {
  std::string s = R"({"verdata":[)";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) s += ",";
    s += R"({"FileName":")" + entries[i].first + R"(","Version":)" + std::to_string(entries[i].second) + "}";
  }
  return s + "]}";
}

const char* kToLogin = "wait-scene Login 30\nquit\n";

class PatchE2E : public ClientE2E {
 protected:
  lantern::server::TestServer server{{
      {"patch/AssetVerData.json", VerFile({{"sheet", 3}, {"scene_99", 1}, {"ch_00", 7}})},
      {"patch/android/sheet", "sheet v3"},
      {"patch/android/scene_99", "scene v1"},
      {"patch/android/ch_00", "chapter v7"},
  }};
  int Patch(const std::string& patch_url) { return RunClient(kToLogin, server.base_url(), patch_url); }
  int Patch() { return Patch(server.patch_base_url()); }
};

TEST_F(PatchE2E, FreshInstallFetchesEveryBundleThenNothingOnTheNextRun) {
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Update file please wait"),
            (std::vector<std::string>{Progress(0, 3), Progress(1, 3), Progress(2, 3)}))
      << output;
  EXPECT_EQ(Read(Docs() / "sheet"), "sheet v3");
  EXPECT_EQ(Read(Docs() / "scene_99"), "scene v1");
  EXPECT_EQ(Read(Docs() / "ch_00"), "chapter v7");
  EXPECT_TRUE(Logged("InitializeGame")) << output;

  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_TRUE(Lines("Update file please wait").empty()) << output;
  EXPECT_TRUE(Lines("Saved Data to:").empty()) << output;
}

TEST_F(PatchE2E, RaisedVersionFetchesOnlyThatBundle) {
  ASSERT_EQ(Patch(), 0) << output;
  server.WriteFile("patch/AssetVerData.json", VerFile({{"sheet", 3}, {"scene_99", 2}, {"ch_00", 7}}));
  server.WriteFile("patch/android/scene_99", "scene v2");
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Update file please wait"), std::vector<std::string>{Progress(0, 3)}) << output;
  EXPECT_EQ(Lines("Saved Data to:").size(), 1u) << output;
  EXPECT_EQ(Read(Docs() / "scene_99"), "scene v2");
}

TEST_F(PatchE2E, WithThePatchServerDownTheGameStillReachesLogin) {
  ASSERT_EQ(Patch(kNoServer), 0) << output;
  EXPECT_TRUE(Lines("Update file please wait").empty()) << output;
  EXPECT_FALSE(fs::exists(Docs() / "sheet"));
  // Nothing was recorded: the next run with the server up fetches everything.
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Saved Data to:").size(), 3u) << output;
}

TEST_F(PatchE2E, NamesLeavingTheDataFolderWriteNothingOutsideIt) {
  server.WriteFile("patch/AssetVerData.json",
                   VerFile({{"../x", 1}, {"../../escape", 1}, {"..", 1}, {"sheet", 3}}));
  server.WriteFile("patch/x", "outside");
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Update file please wait"), std::vector<std::string>{Progress(0, 1)}) << output;
  EXPECT_EQ(Read(Docs() / "sheet"), "sheet v3");
  EXPECT_FALSE(fs::exists(Docs().parent_path() / "x"));
  EXPECT_FALSE(fs::exists(DataDir() / "escape"));
  // Only the plain name was asked for and written.
  EXPECT_EQ(Lines("Saved Data to:").size(), 1u) << output;
  EXPECT_GE(Lines("Version file entry skipped").size(), 3u) << output;
}

// A patch server whose bundle "big" stops after a part of its body, until
// `whole` is set.
class CutServer {
 public:
  explicit CutServer(std::string verdata) : verdata_(std::move(verdata)) {
    server_.Get("/AssetVerData.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(verdata_, "application/json");
    });
    server_.Get("/android/big", [this](const httplib::Request&, httplib::Response& res) {
      std::string body(200000, 'b');
      if (whole) {
        res.set_content(body, "application/octet-stream");
        return;
      }
      res.set_content_provider(body.size(), "application/octet-stream",
                               [](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;  // cut off after the first part
                                 std::string part(4096, 'b');
                                 sink.write(part.data(), part.size());
                                 return true;
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CutServer() {
    server_.stop();
    thread_.join();
  }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::atomic<bool> whole{false};

 private:
  std::string verdata_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(PatchE2E, CutDownloadLeavesNoPartialFileAndIsFetchedOnTheNextRun) {
  CutServer cut(VerFile({{"big", 1}}));
  ASSERT_EQ(Patch(cut.base_url()), 0) << output;
  EXPECT_TRUE(Logged("Bundle download failed: big")) << output;
  EXPECT_FALSE(fs::exists(Docs() / "big")) << output;
  for (auto& e : fs::directory_iterator(Docs()))
    EXPECT_EQ(e.path().filename().string().find("big"), std::string::npos) << e.path();

  cut.whole = true;
  ASSERT_EQ(Patch(cut.base_url()), 0) << output;
  EXPECT_EQ(fs::file_size(Docs() / "big"), 200000u) << output;
}

}  // namespace
