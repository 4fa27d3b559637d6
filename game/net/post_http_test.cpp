// The request sequence's branches against exchanges the test finishes by hand:
// what reaches the handler, what the player sees, and that the sender's hold on
// the loading cover is released exactly where it must be.
#include "game/net/post_http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/device/url_opener.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "game/base/define.h"
#include "game/base/system_data.h"
#include "game/shell/sys_main.h"
#include "game/ui/ui_popup_mgr.h"

namespace {

using Game::HttpResult;
using lantern::Engine;
using lantern::World;

// An exchange that stays pending until the test calls Finish. done() is derived from the result,
// so the two cannot disagree, and finishing with InProgress would leave the exchange pending.
class FakePost : public Game::HttpPost {
 public:
  bool done() const override { return result_ != HttpResult::InProgress; }
  HttpResult result() const override { return result_; }
  std::string error() const override { return error_; }
  const std::string& body() const override { return body_; }
  // Ends the exchange as well as raising the flag, so done() holds afterwards. The sequence's
  // guard aborts only an exchange that is not done, so a set flag means the request was given up
  // before its reply.
  void Abort() override {
    aborted = true;
    Finish(HttpResult::ConnectionError, "aborted");
  }
  void Finish(HttpResult r, std::string error, std::string body = {}) {
    result_ = r;
    error_ = std::move(error);
    body_ = std::move(body);
  }
  std::string url;
  PacketA::Form form;
  std::vector<std::string> headers;
  bool aborted = false;

 private:
  HttpResult result_ = HttpResult::InProgress;
  std::string error_, body_;
};

// Runs the real request sequence over fake exchanges. `posts` keeps them in sending order, so an
// index names a request; `handled` collects the bodies in the order the handler received them.
class PostHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    // The server address is global state that outlives the test, so TearDown puts the saved value
    // back.
    saved_server = Define::Project::server;
    Define::Project::server = "http://127.0.0.1:3200/";
    SystemData::Rnd_Code = 0;
    lantern::Scene* base = World::Get().CreateScene("Base");
    popups = base->CreateRoot("UIPopupMgr")->AddComponent<UIPopupMgr>();
    sender = base->CreateRoot("Sender")->AddComponent<lantern::Component>();
    // Only the poster is replaced; PostHttp and PostHttpWith are the real ones. Each fake is
    // shared between `posts` and the sequence's guard, so a test can still inspect it after the
    // sequence has ended.
    Game::PostHttpImpl = [this](PacketA p) {
      return Game::PostHttpWith(std::move(p), [this](const std::string& url, const PacketA::Form& form,
                                                     const std::vector<std::string>& headers) {
        auto post = std::make_shared<FakePost>();
        post->url = url;
        post->form = form;
        post->headers = headers;
        posts.push_back(post);
        return post;
      });
    };
  }
  void TearDown() override {
    // The installed function captures this fixture, so it must not stay behind once the fixture is
    // gone.
    Game::PostHttpImpl = nullptr;
    lantern::device::SetUrlOpener(nullptr);
    Define::Project::server = saved_server;
    Engine::Get().ResetForTest();
  }

  // Sends a request as a feature does: one hold on the cover, then the
  // sequence on the sender.
  lantern::SequenceHandle Send(PacketA p) {
    // Takes the one hold that the tests count: LoadingPage reads 1 while nothing has released it
    // and 0 after a single release.
    popups->ActiveLoading(true);
    // The sequence runs up to its wait for the reply inside this call, which is why tests find the
    // new entry in `posts` without running a frame.
    return sender->StartSequence(Game::PostHttp(std::move(p)), "PostHttp");
  }
  PacketA Request(const std::string& gateway = "chkitems") {
    return Packet::CreatePacket(gateway, gateway,
                                [this](const std::string& body) { handled.push_back(body); });
  }
  // Finishes exchange `i`, then runs frames so that the waiting sequence notices and takes its
  // branch. An index with no request behind it throws from at().
  void Reply(size_t i, HttpResult r, std::string error, std::string body = {}) {
    posts.at(i)->Finish(r, std::move(error), std::move(body));
    Engine::Get().RunFrames(2);
  }

  std::string saved_server;
  UIPopupMgr* popups = nullptr;
  lantern::Component* sender = nullptr;
  std::vector<std::shared_ptr<FakePost>> posts;
  std::vector<std::string> handled;
};

TEST_F(PostHttpTest, PostsTheFormToTheGatewayAndHandsTheBodyToTheHandler) {
  lantern::LogCapture log;
  PacketA p = Packet::StartAction(3000020, [this](const std::string& b) { handled.push_back(b); });
  // Copied before the packet is moved into the sequence, to compare with what the poster received.
  const PacketA::Form form = p.form;
  auto seq = Send(std::move(p));
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]->url, "http://127.0.0.1:3200/gotraining");
  EXPECT_EQ(posts[0]->form, form);
  ASSERT_FALSE(posts[0]->headers.empty());
  EXPECT_EQ(posts[0]->headers[0], "Content-Type: application/x-www-form-urlencoded");

  Engine::Get().RunFrames(3);
  EXPECT_TRUE(seq.running()) << "waits for the reply, however long it takes";

  const std::string body = R"({"error_code":"200","rnd_code":918273,"game_coin":5})";
  Reply(0, HttpResult::Success, "", body);
  EXPECT_TRUE(seq.done());
  EXPECT_EQ(handled, std::vector<std::string>{body});
  EXPECT_EQ(SystemData::Rnd_Code, 918273);
  EXPECT_TRUE(log.Contains("Form upload complete! DownloadHandler: " + body));
  // Releasing the hold is the handler's business on success.
  EXPECT_EQ(popups->LoadingPage, 1);
}

// Only a client on the virtual clock tells the server its time, and the time
// it tells moves with the clock's advance.
TEST_F(PostHttpTest, TheVirtualClockTravelsInAHeaderOnlyWhenOn) {
  lantern::Clock& clock = lantern::Clock::Get();
  const bool was_virtual = clock.IsVirtual();
  // Returns the number after the header's name, or none when no line starts with it, so an absent
  // header differs from a time of 0. For example "X-Lantern-Clock: 1200" gives 1200.
  auto clock_header = [](const std::vector<std::string>& headers) -> std::optional<int64_t> {
    const std::string prefix = std::string(Game::kVirtualClockHeader) + ": ";
    for (const auto& h : headers) {
      if (h.rfind(prefix, 0) == 0) return std::stoll(h.substr(prefix.size()));
    }
    return std::nullopt;
  };
  // The headers are built while a request is being sent, so changing the clock between sends gives
  // three cases: clock off, clock on, and clock on 600 seconds later.
  clock.SetVirtual(false);
  Send(Request());
  clock.SetVirtual(true);
  Send(Request());
  clock.Advance(600);
  Send(Request());
  // Restored ahead of the assertions, because a failing ASSERT leaves the test at once.
  clock.SetVirtual(was_virtual);
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_FALSE(clock_header(posts[0]->headers));
  auto first = clock_header(posts[1]->headers), later = clock_header(posts[2]->headers);
  ASSERT_TRUE(first && later);
  EXPECT_EQ(*later - *first, 600);
  auto wall =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // The virtual clock is expected to start from the present time; the margin of 5 seconds covers
  // the time between sending and this reading.
  EXPECT_NEAR(static_cast<double>(*first), static_cast<double>(wall.count()), 5.0);
}

// Starting from 77 shows that a null rnd_code is stored as 0 and does not leave the previous
// number. Code "422" gets no special treatment in the sequence: judging it is left to the handler.
TEST_F(PostHttpTest, AFailureCodeStillReachesTheHandlerAndAMissingRndCodeReadsZero) {
  SystemData::Rnd_Code = 77;
  Send(Request());
  Reply(0, HttpResult::Success, "", R"({"error_code":"422","error_msg":"not enough","rnd_code":null})");
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(SystemData::Rnd_Code, 0);
}

TEST_F(PostHttpTest, AnUpdateDemandOpensTheStorePageOnceTheTipIsClosed) {
  Define::Project::storeAddress = "https://store.example.invalid/lantern";
  std::vector<std::string> opened;
  lantern::device::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Send(Request("gogacha"));
  Reply(0, HttpResult::Success, "", R"({"error_code":"Please update APP","rnd_code":5})");
  EXPECT_TRUE(handled.empty());
  // The number is stored before the update demand is looked at, so it changes even though the
  // handler is skipped.
  EXPECT_EQ(SystemData::Rnd_Code, 5);
  EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(9000133));
  EXPECT_EQ(popups->LoadingPage, 1) << "the cover stays until the tip is closed";
  EXPECT_TRUE(opened.empty());

  ASSERT_TRUE(popups->lastTipCallback);
  // Stands for the player closing the tip: the callback opens the page, then releases the hold,
  // taking LoadingPage from 1 to 0.
  popups->lastTipCallback();
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.invalid/lantern"});
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(PostHttpTest, AnHttpErrorStatusSendsThePlayerBackToLogin) {
  // The sequence itself only logs and releases the hold on an HTTP error status; the tip checked
  // below comes through the FailedToConnect hook.
  auto* main = World::Get().base()->CreateRoot("SysMain")->AddComponent<SysMain>();
  main->StopAllSequences();  // not its start-up patching
  lantern::LogCapture log;
  Send(Request());
  Reply(0, HttpResult::ProtocolError, "HTTP/1.1 500 Internal Server Error", "oops");
  EXPECT_TRUE(handled.empty());
  EXPECT_TRUE(log.Contains("Result: ProtocolError Error: HTTP/1.1 500 Internal Server Error"));
  EXPECT_EQ(popups->lastTip, SysMain::GetStringBypKey(9000081));
  EXPECT_TRUE(popups->lastTipCallback) << "closing the tip goes back to login";
  EXPECT_EQ(popups->LoadingPage, 0);
}

TEST_F(PostHttpTest, FailuresThatLeaveThePlayerInTheSceneShowTheErrorText) {
  struct Case {
    HttpResult result;
    std::string error, body, name, shown;
  };
  // The last three cases succeed as transfers but carry bodies that are not JSON objects, so they
  // must be reported under the name DataProcessingError and not Success.
  const std::vector<Case> cases = {
      {HttpResult::ConnectionError, "Couldn't connect to server", "", "ConnectionError",
       "Couldn't connect to server"},
      {HttpResult::DataProcessingError, "Failure writing output", "", "DataProcessingError",
       "Failure writing output"},
      // A reply nothing can read must not keep the sender's cover up.
      {HttpResult::Success, "", "<html>busy</html>", "DataProcessingError", Game::kReplyNotAnObject},
      {HttpResult::Success, "", "[1,2]", "DataProcessingError", Game::kReplyNotAnObject},
      {HttpResult::Success, "", "", "DataProcessingError", Game::kReplyNotAnObject},
  };
  // Each pass sends exactly one request, so `i` is the index of both the case and its exchange.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name + " " + c.body);
    lantern::LogCapture log;
    SystemData::Rnd_Code = 41;
    auto seq = Send(Request());
    Reply(i, c.result, c.error, c.body);
    EXPECT_TRUE(seq.done());
    EXPECT_FALSE(seq.failed());
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(popups->lastTip, c.shown);
    EXPECT_TRUE(log.Contains("Result: " + c.name + " Error: " + c.shown));
    EXPECT_EQ(popups->LoadingPage, 0);
    // Rnd_Code is assigned only once the body has been read as an object, so a failed exchange
    // keeps the 41 set above.
    EXPECT_EQ(SystemData::Rnd_Code, 41);
  }
}

TEST_F(PostHttpTest, WithoutThePopupManagerFailuresChangeNothingElse) {
  lantern::Destroy(popups->gameObject());
  Engine::Get().RunFrame();
  ASSERT_EQ(UIPopupMgr::instance, nullptr);
  // Started directly, since Send would use the popup manager that has just been destroyed.
  auto a = sender->StartSequence(Game::PostHttp(Request()), "a");
  auto b = sender->StartSequence(Game::PostHttp(Request()), "b");
  Reply(0, HttpResult::ConnectionError, "Couldn't connect to server");
  // With no manager to show the tip, the update demand ends the sequence at once and still does
  // not call the handler.
  Reply(1, HttpResult::Success, "", R"({"error_code":"Please update APP"})");
  EXPECT_TRUE(a.done() && !a.failed());
  EXPECT_TRUE(b.done() && !b.failed());
  EXPECT_TRUE(handled.empty());
}

TEST_F(PostHttpTest, AnAbandonedRequestGivesItsExchangeUpAndReleasesTheRequest) {
  auto alive = std::make_shared<int>(1);
  std::weak_ptr<int> watch = alive;
  PacketA p = Request();
  // The handler becomes the sole owner of the counter, so `watch` expires exactly when the last
  // copy of the handler is destroyed.
  p.callback = [alive = std::move(alive), this](const std::string& b) { handled.push_back(b); };
  Send(std::move(p));
  Engine::Get().RunFrame();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_FALSE(watch.expired());

  // Destroying the sender destroys its waiting sequence, and with it the guard that aborts the
  // pending exchange.
  lantern::Destroy(sender->gameObject());
  Engine::Get().RunFrame();
  EXPECT_TRUE(posts[0]->aborted);
  EXPECT_TRUE(watch.expired()) << "the request and its handler are gone with the sequence";
  EXPECT_TRUE(handled.empty());
}

TEST_F(PostHttpTest, RequestsInFlightAreHandledInTheOrderTheirRepliesArrive) {
  for (int i = 0; i < 4; ++i) Send(Request("r" + std::to_string(i)));
  ASSERT_EQ(posts.size(), 4u);
  // Each rnd_code equals the request's index, and Reply runs frames before the next one finishes,
  // so the bodies must arrive as 2, 0, 3, 1 and the stored number ends at 1.
  for (size_t i : {2u, 0u, 3u, 1u})
    Reply(i, HttpResult::Success, "", R"({"error_code":"200","rnd_code":)" + std::to_string(i) + "}");
  ASSERT_EQ(handled.size(), 4u);
  EXPECT_NE(handled[0].find(":2}"), std::string::npos);
  EXPECT_NE(handled[1].find(":0}"), std::string::npos);
  EXPECT_NE(handled[2].find(":3}"), std::string::npos);
  EXPECT_NE(handled[3].find(":1}"), std::string::npos);
  EXPECT_EQ(SystemData::Rnd_Code, 1) << "the latest reply's number is kept";
}

}  // namespace
