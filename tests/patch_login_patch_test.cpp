// Patching end to end: the headless client against the local server's patch
// port, then on to the Login scene.
#include <httplib.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/assets/zip_writer.h"
#include "engine/util/poll_until.h"
#include "game/content/ver_data.h"
#include "patch_login_fixture.h"
#include "server/test_server.h"

namespace {

using patch_login::ClientE2E;
using patch_login::kNoServer;
namespace fs = std::filesystem;

// Tests compare this with whole output lines, so the text, dots included, must match what the
// client prints. Progress(0, 3) ends in "0/3".
std::string Progress(int done, int total) {
  return "Update file please wait a few minutes......" + std::to_string(done) + "/" + std::to_string(total);
}

// Reads in binary mode, so bundle bytes come back unchanged. A file that can't be opened gives an
// empty string rather than an error.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Nothing is tapped: reaching the Login scene is the whole run, so exit code 0 means that startup
// got through patching.
const char* kToLogin = "wait-scene Login 30\nquit\n";

// The local server's patch port serving the packed content's patch tree
// (lantern-pack's bundles and version file).
class PatchE2E : public ClientE2E {
 protected:
  // Works on a copy under the server's own root, so a test can rewrite the version file or add
  // files without changing the build's content. A failed assertion here keeps the test body from
  // running.
  void SetUp() override {
    fs::path from = Content() / "patch";
    ASSERT_TRUE(fs::exists(from / "AssetVerData.json")) << "no packed content in " << from;
    fs::copy(from, server.root() / "patch",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    auto parsed = ParseAssetVerData(Read(from / "AssetVerData.json"));
    // RaisedVersionFetchesOnlyThatBundle indexes entry 1 and expects the other entries to stay
    // quiet, so a list that is too short stops the test here.
    ASSERT_TRUE(parsed && parsed->verdata.size() >= 3);
    packed = *parsed;
  }
  // Replaces the version file alone; the bundles beside it keep their bytes.
  void Serve(const AssetVerData& v) { server.WriteFile("patch/AssetVerData.json", WriteAssetVerData(v)); }
  // Each call runs as device 0, so a second call in the same test starts from the data the first
  // one left.
  int Patch(const std::string& patch_url) { return RunClient(kToLogin, server.base_url(), patch_url); }
  int Patch() { return Patch(server.patch_base_url()); }
  // The number counts bundles done before the current one, so three bundles give 0/3, 1/3 and 2/3,
  // with no 3/3 line.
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
  // Comparing the whole list checks the order too, and fails on a repeated or extra progress line.
  EXPECT_EQ(Lines("Update file please wait"), AllProgress()) << output;
  for (const VerData& v : packed.verdata)
    EXPECT_EQ(Read(Bundles() / v.FileName), Packed(v.FileName)) << v.FileName;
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
  // The served bytes are the same as before, so with the old copy left in place the last check
  // would pass without any download.
  fs::remove(Bundles() / raised.verdata[1].FileName);
  ASSERT_EQ(Patch(), 0) << output;
  // The raised bundle is entry 1 of the list, yet the line says 0: the first number counts this
  // run's downloads, while the total is still the length of the whole list.
  EXPECT_EQ(Lines("Update file please wait"),
            std::vector<std::string>{Progress(0, int(packed.verdata.size()))})
      << output;
  auto saved = Lines("Saved Data to:");
  ASSERT_EQ(saved.size(), 1u) << output;
  EXPECT_NE(saved[0].find(raised.verdata[1].FileName), std::string::npos);
  EXPECT_EQ(Read(Bundles() / raised.verdata[1].FileName), Packed(raised.verdata[1].FileName));
}

TEST_F(PatchE2E, WithThePatchServerDownTheGameLaunchesOnItsBuiltInBundles) {
  // Only the patch address is dead; the game server is still the running local one.
  ASSERT_EQ(Patch(kNoServer), 0) << output;
  EXPECT_TRUE(Lines("Update file please wait").empty()) << output;
  EXPECT_TRUE(Logged("InitializeGame")) << output;
  EXPECT_FALSE(fs::exists(Bundles() / packed.verdata[0].FileName));
  // Nothing was recorded: the next run with the server up fetches everything.
  ASSERT_EQ(Patch(), 0) << output;
  EXPECT_EQ(Lines("Saved Data to:").size(), packed.verdata.size()) << output;
}

TEST_F(PatchE2E, NamesLeavingTheDataFolderWriteNothingOutsideIt) {
  AssetVerData hostile = packed;
  // Each name goes in at the front, so the client meets all four before the first real bundle and
  // has to carry on past them.
  for (const char* bad : {"../x", "../../escape", "..", "sub/dir"})
    hostile.verdata.insert(hostile.verdata.begin(), {bad, 1});
  Serve(hostile);
  // Seen from the android folder, "../x" is this file, so a client that asked for it could get a
  // real body to write.
  server.WriteFile("patch/x", "outside");
  ASSERT_EQ(Patch(), 0) << output;
  // The expected lines are built from the packed list, so skipped entries must not count in the
  // total either.
  EXPECT_EQ(Lines("Update file please wait"), AllProgress()) << output;
  EXPECT_EQ(Lines("Saved Data to:").size(), packed.verdata.size()) << output;
  EXPECT_FALSE(fs::exists(Docs().parent_path() / "x"));
  // Docs is the company and product folders below the data folder, so "../../escape" taken from
  // Docs lands here.
  EXPECT_FALSE(fs::exists(DataDir() / "escape"));
  EXPECT_FALSE(fs::exists(Docs() / "sub"));
  EXPECT_FALSE(fs::exists(Bundles() / "sub"));
  EXPECT_EQ(Lines("Version file entry skipped").size(), 4u) << output;
}

// The bytes of a bundle of about `size` bytes (its one entry does not
// compress).
std::string BigBundle(size_t size) {
  std::string noise(size, '\0');
  // A fixed seed gives the same bytes in every run. The top byte of each value is used because the
  // low bits of such a generator repeat after short periods, and a repeating pattern would
  // compress.
  uint32_t x = 12345;
  for (char& c : noise) {
    x = x * 1103515245 + 12345;
    c = char(x >> 24);
  }
  lantern::ZipWriter zip;
  zip.Add("Assets/Asset/noise.bin", noise);
  e2e::TempDir dir{"lantern_big_bundle"};
  std::string file = dir / "big";
  EXPECT_EQ(zip.WriteFile(file), "");
  return Read(file);
}

// A hostile patch server: its bundle "big" stops after a part of its body
// until `whole` is set, and its version file may run on without end.
class HostilePatchServer {
 public:
  // The 200000 noise bytes make the bundle larger than both the 4096 bytes sent before the cut and
  // the 100000-byte limit of the settings test. Routes are set before the server listens, and the
  // constructor returns once it is running.
  explicit HostilePatchServer(std::string verdata, bool endless_version_file = false)
      : verdata_(std::move(verdata)), big_(BigBundle(200000)) {
    server_.Get(
        "/AssetVerData.json", [this, endless_version_file](const httplib::Request&, httplib::Response& res) {
          if (!endless_version_file) {
            res.set_content(verdata_, "application/json");
            return;
          }
          // 64 MiB of a version file without a declared length.
          auto sent = std::make_shared<size_t>(0);
          // The provider is called after this handler has returned, so the count lives in a shared
          // pointer that the lambda keeps.
          res.set_chunked_content_provider("application/json", [sent](size_t, httplib::DataSink& sink) {
            // The first part opens the JSON and the rest are blanks, which JSON allows there, so
            // size is what gives the reply away. After 12 bytes and 1024 parts of 65536 the count
            // is 67108876, past 64 MiB, and the reply ends; a client without a limit would fail
            // the test rather than hang.
            std::string part = *sent == 0 ? std::string(R"({"verdata":[)") : std::string(65536, ' ');
            if (*sent >= (size_t{64} << 20)) {
              sink.done();
              return true;
            }
            *sent += part.size();
            return sink.write(part.data(), part.size());
          });
        });
    server_.Get("/android/big", [this](const httplib::Request&, httplib::Response& res) {
      if (whole) {
        res.set_content(big_, "application/octet-stream");
        return;
      }
      // The full length is declared up front, so the client can tell that the body is short. The
      // first call sends 4096 bytes; the next comes with offset 4096 and returns false, which
      // drops the connection.
      res.set_content_provider(big_.size(), "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;  // cut off after the first part
                                 sink.write(big_.data(), 4096);
                                 return true;
                               });
    });
    // Binding before the thread starts makes the port known to base_url(), and letting the system
    // choose it avoids clashes with other servers.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    if (!lantern::PollUntil([this] { return server_.is_running(); }))
      throw std::runtime_error("patch server: not listening after 10 s");
  }
  ~HostilePatchServer() {
    // Stopping makes listen_after_bind return; joining first would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  const std::string& big() const { return big_; }
  // Atomic because the test sets it while the server's threads read it.
  std::atomic<bool> whole{false};

 private:
  std::string verdata_;
  std::string big_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

const char* kBig = R"({"verdata":[{"FileName":"big","Version":1}]})";

TEST_F(PatchE2E, CutDownloadLeavesNoPartialFileAndIsFetchedOnTheNextRun) {
  HostilePatchServer cut(kBig);
  ASSERT_EQ(Patch(cut.base_url()), 0) << output;
  EXPECT_TRUE(Logged("Bundle download failed: big")) << output;
  EXPECT_FALSE(fs::exists(Bundles() / "big")) << output;
  // Searches the whole documents folder for any name containing "big", so a leftover under a
  // temporary name is found too.
  for (auto& e : fs::recursive_directory_iterator(Docs()))
    EXPECT_EQ(e.path().filename().string().find("big"), std::string::npos) << e.path();

  // The version file still says version 1, so a second fetch shows that the failed download was
  // not recorded as done.
  cut.whole = true;
  ASSERT_EQ(Patch(cut.base_url()), 0) << output;
  EXPECT_EQ(Read(Bundles() / "big"), cut.big()) << output;
}

TEST_F(PatchE2E, AnEndlessVersionFileIsCutAtItsLimitAndTheGameStillLaunches) {
  HostilePatchServer endless(kBig, true);
  ASSERT_EQ(Patch(endless.base_url()), 0) << output;
  EXPECT_TRUE(Logged("Version file not fetched: The reply is larger than the limit of 4 MiB")) << output;
  EXPECT_TRUE(Logged("InitializeGame")) << output;
  EXPECT_FALSE(fs::exists(Bundles() / "big"));
}

TEST_F(PatchE2E, BundlesAreCappedByTheSettingsFileOfTheSettingsFolderOnly) {
  HostilePatchServer patch(kBig);
  // The body is sent whole, so a failed download here comes from the limit and not from a cut.
  patch.whole = true;
  // A settings file in the data folder (where old versions downloaded to) is
  // ignored; the one in the settings folder sets the bundle limit.
  fs::create_directories(Docs());
  // This limit would let the bundle of about 200000 bytes through and the other file's 100000
  // refuses it, so the outcome tells which file was used.
  e2e::WriteFile((Docs() / "settings.json").string(), R"({"max_bundle_bytes":1000000000})");
  fs::create_directories(ConfigDir() / Define::Project::companyName / Define::Project::productName);
  e2e::WriteFile(
      (ConfigDir() / Define::Project::companyName / Define::Project::productName / "settings.json").string(),
      R"({"max_bundle_bytes":100000})");
  ASSERT_EQ(Patch(patch.base_url()), 0) << output;
  EXPECT_TRUE(Logged("Ignoring " + (Docs() / "settings.json").string())) << output;
  EXPECT_TRUE(Logged("Bundle download failed: big: The reply is larger than the limit of 100000 bytes"))
      << output;
  EXPECT_TRUE(Logged("InitializeGame")) << output;
  // is_empty throws when the folder is missing, so this also requires that the client created it.
  EXPECT_TRUE(fs::is_empty(Bundles())) << "nothing of the refused body stays";
  EXPECT_EQ(e2e::ReadFile((Docs() / "settings.json").string()), R"({"max_bundle_bytes":1000000000})");
}

}  // namespace
