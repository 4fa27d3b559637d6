// The request pipeline over real HTTP: the game's transport (curl, pumped once
// a frame) against the local game server, and against a tiny server of the
// test's own for answers the game server never gives.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "engine/device/url_opener.h"
#include "engine/json/value.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/define.h"
#include "game/base/system_data.h"
#include "game/net/game_http.h"
#include "game/net/post_http.h"
#include "game/shell/sys_main.h"
#include "game/ui/ui_popup_mgr.h"
#include "server/test_server.h"
#include "tests/local_http_server.h"

namespace {

using lantern::Engine;
using lantern::World;
using lantern::server::TestServer;
using testing_http::LocalHttpServer;

// A loopback port that nothing listens on.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    client = std::make_unique<lantern::http::HttpClient>();
    Game::InstallHttpTransport(*client);
    // Frames run back to back on the virtual clock; waiting a little for the
    // network in each one keeps the loop from spinning.
    wait_hook = Engine::Get().AddHook(lantern::Phase::Early, [this] { client->Wait(2); });
    saved_server = Define::Project::server;
    saved_store = Define::Project::storeAddress;
    SystemData::Cert_Code = std::string(lantern::server::kDefaultCertCode);
    SystemData::DeviceUDID = "pipeline-device";
    SystemData::Device = "Linux";
    SystemData::OSVersion = "6.1";
    lantern::device::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    lantern::Scene* base = World::Get().CreateScene("Base");
    popups = base->CreateRoot("UIPopupMgr")->AddComponent<UIPopupMgr>();
    sender = base->CreateRoot("Sender")->AddComponent<lantern::Component>();
  }
  void TearDown() override {
    Engine::Get().ResetForTest();
    Game::PostHttpImpl = nullptr;
    // Before the servers go: closing the kept-alive connections lets their
    // workers end at once.
    client.reset();
    lantern::device::SetUrlOpener(nullptr);
    Define::Project::server = saved_server;
    Define::Project::storeAddress = saved_store;
    SystemData::DeviceUDID.clear();
  }

  // Sends as a feature does: a hold on the cover, then the sequence.
  lantern::SequenceHandle Send(PacketA p) {
    popups->ActiveLoading(true);
    std::string name = "PostHttp " + p.gateway;
    return sender->StartSequence(Game::PostHttp(std::move(p)), std::move(name));
  }
  Packet::Callback Handler(std::string tag = {}) {
    return [this, tag](const std::string& body) { handled.push_back(tag.empty() ? body : tag); };
  }
  // Runs frames until `done` holds, for at most `seconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Engine::Get().RunUntil([&] { return done() || std::chrono::steady_clock::now() > until; }, 10'000'000);
    return done();
  }
  bool Finish(const lantern::SequenceHandle& seq) {
    return RunUntil([&] { return seq.done(); });
  }

  // Servers first: members end in reverse order, the client before them.
  std::unique_ptr<TestServer> server;
  std::unique_ptr<LocalHttpServer> local;
  std::unique_ptr<lantern::http::HttpClient> client;
  lantern::Subscription wait_hook;
  std::string saved_server, saved_store;
  UIPopupMgr* popups = nullptr;
  lantern::Component* sender = nullptr;
  std::vector<std::string> handled, opened;
};

// The client's and the server's connection limits are set on two sides that
// cannot see each other: the client must stop reusing a kept-alive connection
// with a margin for a loaded machine before the server may close it as idle.
TEST(ConnectionLimits, TheClientStopsReusingAConnectionWellBeforeTheServerClosesIt) {
  // libcurl counts idle time in whole seconds: a limit of N reuses a
  // connection idle for up to N + 1 s.
  const long client_reuses_up_to = lantern::http::Options{}.max_reuse_idle_seconds + 1;
  EXPECT_LE(client_reuses_up_to + 2, lantern::server::kKeepAliveSeconds);
}

TEST_F(PipelineTest, RepliesOfTheGameServerReachTheirHandlersAndKeepTheRndCode) {
  server = std::make_unique<TestServer>();
  Define::Project::server = server->base_url();
  server->Post("createprofile", "init_profile", SystemData::DeviceUDID,
               {{"playername", "Ann"}, {"manname", "Hold"}});

  // The login carries the device fields the server checks.
  ASSERT_TRUE(Finish(Send(Packet::Login(Handler()))));
  ASSERT_TRUE(Finish(Send(Packet::GetAllItem(Handler()))));
  ASSERT_EQ(handled.size(), 2u);
  for (const std::string& body : handled) {
    auto reply = lantern::json::Parse(body);
    ASSERT_TRUE(reply.ok()) << body;
    EXPECT_EQ((*reply.value)["error_code"].AsString(), "200") << body;
  }
  auto last = lantern::json::Parse(handled.back());
  EXPECT_EQ(SystemData::Rnd_Code, (*last.value)["rnd_code"].AsInt());
  EXPECT_EQ(popups->LoadingPage, 2) << "on success the handlers release the holds";
}

TEST_F(PipelineTest, AnUpdateDemandNeverReachesTheHandlerAndOpensTheStoreAfterTheTip) {
  server = std::make_unique<TestServer>();
  Define::Project::server = server->base_url();
  Define::Project::storeAddress = "https://store.example.invalid/lantern";
  PacketA p = Packet::GetAllItem(Handler());
  ASSERT_EQ(p.form[2].first, "svn");
  p.form[2].second = "1.4";  // an old client

  ASSERT_TRUE(Finish(Send(std::move(p))));
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(9000133));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(popups->LoadingPage, 1);

  ASSERT_TRUE(popups->lastTipCallback);
  popups->lastTipCallback();
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.invalid/lantern"});
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(PipelineTest, AnHttpErrorStatusCallsFailedToConnect) {
  server = std::make_unique<TestServer>();
  // The patch port serves files only: a form post there is answered 404.
  Define::Project::server = server->patch_base_url();
  auto* main = World::Get().base()->CreateRoot("SysMain")->AddComponent<SysMain>();
  main->StopAllSequences();  // not its start-up patching
  lantern::LogCapture log;

  ASSERT_TRUE(Finish(Send(Packet::GetAllItem(Handler()))));
  EXPECT_TRUE(handled.empty());
  EXPECT_TRUE(log.Contains("Result: ProtocolError Error: HTTP/1.1 404"));
  EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(9000081));
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(PipelineTest, ARefusedConnectionShowsTheErrorTextAndReleasesTheHold) {
  Define::Project::server = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  lantern::LogCapture log;

  ASSERT_TRUE(Finish(Send(Packet::GetAllItem(Handler()))));
  EXPECT_TRUE(handled.empty());
  EXPECT_FALSE(popups->lastTip.empty());
  EXPECT_TRUE(log.Contains("Result: ConnectionError Error: " + popups->lastTip));
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(PipelineTest, AReplyThatIsNotJsonReleasesTheHoldWithATip) {
  local = std::make_unique<LocalHttpServer>([](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>Service busy</html>", "text/html");
  });
  Define::Project::server = local->base_url();
  lantern::LogCapture log;

  ASSERT_TRUE(Finish(Send(Packet::GetAllItem(Handler()))));
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(popups->lastTip, Game::kReplyNotAnObject);
  EXPECT_TRUE(log.Contains(std::string("Result: DataProcessingError Error: ") + Game::kReplyNotAnObject));
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(PipelineTest, AReplyOverTheLimitFailsWithATipAndALargeOneIsLoggedInPart) {
  // "size" bytes of reply: a JSON object padded out to that size.
  local = std::make_unique<LocalHttpServer>([](const httplib::Request& req, httplib::Response& res) {
    const size_t size = std::stoul(req.get_param_value("size"));
    std::string body = R"({"error_code":"200","pad":")";
    body += std::string(size - body.size() - 2, 'p') + "\"}";
    res.set_content(body, "application/json");
  });
  Define::Project::server = local->base_url();
  lantern::LogCapture log;

  PacketA big = Packet::CreatePacket("big", "big", Handler("big"));
  big.AddField("size", std::to_string((size_t{1} << 20)));
  ASSERT_TRUE(Finish(Send(std::move(big))));
  EXPECT_EQ(handled, std::vector<std::string>{"big"}) << "a large reply within the limit is handled";
  bool logged = false;
  for (const std::string& line : log.Texts()) {
    if (line.rfind("Form upload complete! DownloadHandler: ", 0) != 0) continue;
    logged = true;
    EXPECT_LE(line.size(), 4096u + 100) << "the log keeps the first 4 KiB of a body";
    EXPECT_NE(line.find("... (1048576 bytes in all)"), std::string::npos);
  }
  EXPECT_TRUE(logged);

  PacketA huge = Packet::CreatePacket("huge", "huge", Handler("huge"));
  huge.AddField("size", std::to_string(Define::Project::maxReplyBytes + 1));
  ASSERT_TRUE(Finish(Send(std::move(huge))));
  EXPECT_EQ(handled.size(), 1u) << "the handler of a reply over the limit is not called";
  EXPECT_EQ(popups->lastTip, "The reply is larger than the limit of 4 MiB");
  EXPECT_TRUE(log.Contains("Result: DataProcessingError Error: The reply is larger than the limit of 4 MiB"));
  EXPECT_EQ(popups->LoadingPage, 1)
      << "the failure released its hold (the handled one's stays with its handler)";
}

TEST_F(PipelineTest, RequestsInFlightAreHandledInTheOrderTheirRepliesArrive) {
  // Each reply is held back until the test lets it go: the order of the
  // replies is the test's, not the timing's.
  std::mutex mu;
  std::condition_variable cv;
  std::set<std::string> arrived, released;
  local = std::make_unique<LocalHttpServer>([&](const httplib::Request& req, httplib::Response& res) {
    std::string n = req.get_param_value("n");
    std::unique_lock lock(mu);
    arrived.insert(n);
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return released.count(n) > 0; });
    res.set_content(R"({"error_code":"200","rnd_code":)" + req.get_param_value("rnd") + "}",
                    "application/json");
  });
  // However the test ends, every held reply goes and the server stops
  // before what the handler refers to.
  struct StopFirst {
    std::unique_ptr<LocalHttpServer>& server;
    std::function<void()> release_all;
    ~StopFirst() {
      release_all();
      server.reset();
    }
  } stop_first{local, [&] {
                 {
                   std::lock_guard lock(mu);
                   for (int i = 0; i < 5; ++i) released.insert(std::to_string(i));
                 }
                 cv.notify_all();
               }};
  Define::Project::server = local->base_url();
  const std::vector<int> rnd = {240, 0, 180, 60, 120};
  for (size_t i = 0; i < rnd.size(); ++i) {
    PacketA p = Packet::CreatePacket("slow", "slow", Handler(std::to_string(i)));
    p.AddField("n", int(i));
    p.AddField("rnd", rnd[i]);
    Send(std::move(p));
  }
  auto all_arrived = [&] {
    std::lock_guard lock(mu);
    return arrived.size() == rnd.size();
  };
  ASSERT_TRUE(RunUntil(all_arrived));
  for (const char* n : {"1", "3", "4", "2", "0"}) {
    size_t before = handled.size();
    {
      std::lock_guard lock(mu);
      released.insert(n);
    }
    cv.notify_all();
    ASSERT_TRUE(RunUntil([&] { return handled.size() > before; })) << n;
  }
  EXPECT_EQ(handled, (std::vector<std::string>{"1", "3", "4", "2", "0"}));
  EXPECT_EQ(SystemData::Rnd_Code, 240);
}

TEST_F(PipelineTest, ManyRequestsToTheGameServerAllComplete) {
  server = std::make_unique<TestServer>();
  Define::Project::server = server->base_url();
  server->Post("createprofile", "init_profile", SystemData::DeviceUDID,
               {{"playername", "Ann"}, {"manname", "Hold"}});
  constexpr int kRequests = 40;
  for (int i = 0; i < kRequests; ++i)
    Send(i % 2 ? Packet::GetAllItem(Handler()) : Packet::GetAllStage(Handler()));
  ASSERT_TRUE(RunUntil([&] { return handled.size() == kRequests; }, 30));
  for (const std::string& body : handled) {
    auto reply = lantern::json::Parse(body);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ((*reply.value)["error_code"].AsString(), "200") << body;
  }
  EXPECT_EQ(client->InFlight(), 0u);
}

}  // namespace
