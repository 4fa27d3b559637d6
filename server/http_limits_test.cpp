// What a slow, idle or malformed connection can do to the game port: slow
// senders lose their connection instead of holding a worker and their request
// is never handled in part, idle connections are released, bad or oversized
// body lengths are refused before any body is read, and a stopping server
// waits for none of them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "server/test_server.h"

namespace lantern::server {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Limits short enough for a test to see them act.
ConnectionLimits Short() {
  ConnectionLimits l;
  l.read_timeout = milliseconds(500);
  l.keep_alive = milliseconds(300);
  return l;
}

// The head of a form POST to /<gateway> with its declared length.
std::string PostHead(const std::string& gateway, size_t length) {
  return "POST /" + gateway +
         " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(length) + "\r\n\r\n";
}

std::string LoginForm(const std::string& udid) {
  return EncodeForm(
      {{"ctrl", "init_login"}, {"cert_code", std::string(kDefaultCertCode)}, {"svn", "1.5"}, {"udid", udid}});
}

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

void Send(int fd, const std::string& text) {
  ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// What the server sends back until it closes the connection, `stop` shows up
// in it, or `limit` passes.
std::string ReadUntilClosed(int fd, double limit_seconds, bool* closed = nullptr,
                            const char* stop = nullptr) {
  std::string out;
  auto deadline = Clock::now() + std::chrono::duration<double>(limit_seconds);
  if (closed) *closed = false;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (::poll(&p, 1, std::max(left, 1)) <= 0) continue;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      if (closed) *closed = true;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
    if (stop && out.find(stop) != std::string::npos) break;
  }
  return out;
}

TEST(HttpLimitsTest, SlowSendersAreCutOffAndALoginIsStillAnsweredPromptly) {
  TestServer server;
  server.UseConnectionLimits(Short());
  server.CreatePlayer("prompt-dev");
  // Seventy connections that start a request and then send nothing more.
  std::vector<int> slow;
  for (int i = 0; i < 70; ++i) {
    int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    Send(fd, "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    slow.push_back(fd);
  }
  auto start = Clock::now();
  json::Value login = server.Login("prompt-dev");
  double took = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_EQ(ReplyCode(login), "200");
  EXPECT_LT(took, 1.0);
  // None of them gets to send its next line: the server has closed them.
  for (int fd : slow) {
    bool closed = false;
    ReadUntilClosed(fd, 3.0, &closed);
    EXPECT_TRUE(closed);
    ::close(fd);
  }
}

TEST(HttpLimitsTest, AKeptAliveConnectionIsReleasedWhenIdleOrAfterItsLastRequest) {
  TestServer server;
  ConnectionLimits limits = Short();
  limits.keep_alive_requests = 2;
  server.UseConnectionLimits(limits);
  const std::string form = LoginForm("idle-dev");
  // Idle after one reply: closed once the idle time has passed.
  {
    int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    Send(fd, PostHead("login", form.size()) + form);
    bool closed = false;
    std::string reply = ReadUntilClosed(fd, 4.0, &closed);
    EXPECT_NE(reply.find("200 OK"), std::string::npos);
    EXPECT_TRUE(closed) << "the connection stayed open while idle";
    ::close(fd);
  }
  // Two requests back to back: the second reply says it is the last.
  {
    int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    Send(fd, PostHead("login", form.size()) + form + PostHead("login", form.size()) + form);
    bool closed = false;
    std::string replies = ReadUntilClosed(fd, 4.0, &closed);
    size_t second = replies.find("HTTP/1.1 200", 1);
    ASSERT_NE(second, std::string::npos) << replies;
    EXPECT_EQ(replies.substr(0, second).find("Connection: close"), std::string::npos);
    EXPECT_NE(replies.find("Connection: close", second), std::string::npos) << replies;
    EXPECT_TRUE(closed);
    ::close(fd);
  }
}

TEST(HttpLimitsTest, ARequestWhoseBodyStopsComingIsRefusedAndNeverHandledInPart) {
  TestServer server;
  server.UseConnectionLimits(Short());
  const std::string form = EncodeForm({{"ctrl", "init_profile"},
                                       {"cert_code", std::string(kDefaultCertCode)},
                                       {"svn", "1.5"},
                                       {"udid", "paused-dev"},
                                       {"playername", "Ann"},
                                       {"manname", "Hold"}});
  int fd = Connect(server.port());
  ASSERT_GE(fd, 0);
  // All but the last two bytes ("manname=Ho"), then the sender pauses past
  // the read timeout.
  Send(fd, PostHead("createprofile", form.size()) + form.substr(0, form.size() - 2));
  bool closed = false;
  std::string reply = ReadUntilClosed(fd, 5.0, &closed);
  EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
  EXPECT_TRUE(closed);
  ::close(fd);
  EXPECT_EQ(server.Admin({"players"}), "") << "a profile was made from part of the form";
}

TEST(HttpLimitsTest, StoppingWaitsForNeitherIdleNorHalfSentRequests) {
  TestServer server;
  ConnectionLimits limits;
  limits.keep_alive = std::chrono::seconds(60);
  limits.read_timeout = std::chrono::seconds(60);
  server.UseConnectionLimits(limits);
  const std::string form = LoginForm("stop-dev");
  int idle = Connect(server.port());
  int half = Connect(server.port());
  ASSERT_GE(idle, 0);
  ASSERT_GE(half, 0);
  Send(idle, PostHead("login", form.size()) + form);
  EXPECT_NE(ReadUntilClosed(idle, 5.0, nullptr, "\"rnd_code\"").find("200 OK"), std::string::npos);
  Send(half, PostHead("login", form.size()) + form.substr(0, 5));
  auto start = Clock::now();
  server.Restart();
  double took = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_LT(took, 30.0) << "the stop waited out a connection's idle or read time";
  for (int fd : {idle, half}) {
    bool closed = false;
    ReadUntilClosed(fd, 5.0, &closed);
    EXPECT_TRUE(closed);
    ::close(fd);
  }
  EXPECT_EQ(ReplyCode(server.CreatePlayer("stop-dev")), "200");
}

TEST(HttpLimitsTest, BadAndOversizedLengthsAreRefusedAtOnce) {
  TestServer server;
  struct Case {
    const char* length;
    const char* status;
  };
  const Case cases[] = {
      {"-5", "400"},
      {"12abc", "400"},
      {"1e18", "400"},
      {"0x10", "400"},
      {"99999999999999999999999", "400"},
      {"2097152", "413"},
      {"1048577", "413"},
  };
  // What follows the refused head is a whole request of its own: the server
  // must not read it as one (it cannot know where the refused body ends), so
  // the connection is closed after the refusal, well before its idle time.
  const std::string form = LoginForm("smuggled-dev");
  const std::string next = PostHead("createprofile", form.size()) + form;
  for (const Case& c : cases) {
    int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    auto start = Clock::now();
    Send(fd,
         std::string("POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: ") + c.length + "\r\n\r\n" + next);
    bool closed = false;
    std::string reply = ReadUntilClosed(fd, 3.0, &closed);
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.length << ": " << reply;
    EXPECT_EQ(reply.find("HTTP/1.1", 1), std::string::npos) << c.length << ": " << reply;
    EXPECT_TRUE(closed) << c.length;
    EXPECT_LT(took, 0.5) << c.length;
    ::close(fd);
  }
  // A body beyond the limit without a declared length is refused too.
  httplib::Client cli("127.0.0.1", server.port());
  cli.set_read_timeout(10);
  std::string big(2 * 1024 * 1024, 'a');
  auto res = cli.Post(
      "/login",
      [&](size_t offset, httplib::DataSink& sink) {
        sink.write(big.data() + offset, std::min<size_t>(64 * 1024, big.size() - offset));
        if (offset + 64 * 1024 >= big.size()) sink.done();
        return true;
      },
      "application/x-www-form-urlencoded");
  if (res) {
    EXPECT_EQ(res->status, 413);
  }
  // And the server goes on answering.
  EXPECT_EQ(ReplyCode(server.Login("after-dev")), "200");
}

TEST(HttpLimitsTest, ASecondServerCannotStartOnAPortInUse) {
  TestServer first;
  ServeOptions options = first.options();
  options.port = first.port();
  options.patch_port = 0;
  std::string error;
  auto second = ServerApp::Start(options, &error);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
  // The first still answers.
  EXPECT_EQ(first.Login("dev-port")["error_code"].AsString(), "200");
}

}  // namespace
}  // namespace lantern::server
