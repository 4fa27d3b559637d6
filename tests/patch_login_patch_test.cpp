// Patching end to end: the headless client against the local server's patch
// port, then on to the Login scene.
#include <httplib.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/util/poll_until.h"
#include "game/content/ver_data.h"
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

const char* kToLogin = "wait-scene Login 30\nquit\n";

// The local server's patch port serving the packed content's patch tree
// (lantern-pack's bundles and version file).
class PatchE2E : public ClientE2E {
 protected:
  void SetUp() override {
    fs::path from = Content() / "patch";
    ASSERT_TRUE(fs::exists(from / "AssetVerData.json")) << "no packed content in " << from;
    fs::copy(from, server.root() / "patch",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    auto parsed = ParseAssetVerData(Read(from / "AssetVerData.json"));
    ASSERT_TRUE(parsed && parsed->verdata.size() >= 3);
    packed = *parsed;
  }
  void Serve(const AssetVerData& v) { server.WriteFile("patch/AssetVerData.json", WriteAssetVerData(v)); }
  int Patch(const std::string& patch_url) { return RunClient(kToLogin, server.base_url(), patch_url); }
  int Patch() { return Patch(server.patch_base_url()); }
  std::vector<std::string> AllProgress() const {
    std::vector<std::string> out;
    for (int i = 0; i < int(packed.verdata.size()); ++i)
      out.push_back(Progress(i, int(packed.verdata.size())));
    return out;
  }
  std::string Packed(const std::string& name) { return Read(server.root() / "patch" / "android" / name); }

  lantern::server::TestServer server;
  AssetVerData packed;
};

TEST_F(PatchE2E, FreshInstallFetchesEveryBundleThenNothingOnTheNextRun) {
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Update file please wait"), AllProgress()) << output;
  for (const VerData& v : packed.verdata)
    EXPECT_EQ(Read(Docs() / v.FileName), Packed(v.FileName)) << v.FileName;
  EXPECT_TRUE(Logged("InitializeGame")) << output;

  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_TRUE(Lines("Update file please wait").empty()) << output;
  EXPECT_TRUE(Lines("Saved Data to:").empty()) << output;
}

TEST_F(PatchE2E, RaisedVersionFetchesOnlyThatBundle) {
  ASSERT_EQ(Patch(), 0) << output;
  AssetVerData raised = packed;
  raised.verdata[1].Version += 1;
  Serve(raised);
  fs::remove(Docs() / raised.verdata[1].FileName);
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Update file please wait"),
            std::vector<std::string>{Progress(0, int(packed.verdata.size()))})
      << output;
  auto saved = Lines("Saved Data to:");
  ASSERT_EQ(saved.size(), 1u) << output;
  EXPECT_NE(saved[0].find(raised.verdata[1].FileName), std::string::npos);
  EXPECT_EQ(Read(Docs() / raised.verdata[1].FileName), Packed(raised.verdata[1].FileName));
}

TEST_F(PatchE2E, WithThePatchServerDownTheGameLaunchesOnItsBuiltInBundles) {
  ASSERT_EQ(Patch(kNoServer), 0) << output;
  EXPECT_TRUE(Lines("Update file please wait").empty()) << output;
  EXPECT_TRUE(Logged("InitializeGame")) << output;
  EXPECT_FALSE(fs::exists(Docs() / packed.verdata[0].FileName));
  // Nothing was recorded: the next run with the server up fetches everything.
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Saved Data to:").size(), packed.verdata.size()) << output;
}

TEST_F(PatchE2E, NamesLeavingTheDataFolderWriteNothingOutsideIt) {
  AssetVerData hostile = packed;
  for (const char* bad : {"../x", "../../escape", "..", "sub/dir"})
    hostile.verdata.insert(hostile.verdata.begin(), {bad, 1});
  Serve(hostile);
  server.WriteFile("patch/x", "outside");
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Update file please wait"), AllProgress()) << output;
  EXPECT_EQ(Lines("Saved Data to:").size(), packed.verdata.size()) << output;
  EXPECT_FALSE(fs::exists(Docs().parent_path() / "x"));
  EXPECT_FALSE(fs::exists(DataDir() / "escape"));
  EXPECT_FALSE(fs::exists(Docs() / "sub"));
  EXPECT_EQ(Lines("Version file entry skipped").size(), 4u) << output;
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
    if (!lantern::PollUntil([this] { return server_.is_running(); }))
      throw std::runtime_error("cut server: not listening after 10 s");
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
  CutServer cut(R"({"verdata":[{"FileName":"big","Version":1}]})");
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
