/*
 * Runs the HTTP client against small servers inside the test process, over real loopback sockets,
 * and checks the form encoding by itself. The test's own thread drives the client: a request only
 * moves on while PumpUntil, Wait or Pump runs, so a test sends first, then pumps until the
 * exchanges are done, then looks at results, files and callback counts. The servers answer from
 * their own threads and share counters and flags with the test under a mutex. One server gives
 * scripted replies (echoed, cut short, oversize, held back), the other closes kept-alive
 * connections at a chosen moment to see whether a request arrives twice.
 */
#include "engine/http/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/util/poll_until.h"

namespace lantern::http {
namespace {

namespace fs = std::filesystem;

// A cpp-httplib server on an ephemeral loopback port, for the life of a test.
class LocalServer {
 public:
  LocalServer() {
    svr_.set_tcp_nodelay(true);
    // A request parked in /hold occupies its worker for up to 5 s, so the pool has to be larger
    // than the number of requests a test keeps waiting at once.
    svr_.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // Answers with Content-Type, X-Test and the body joined by "|", so one comparison checks both
    // headers and the form text.
    svr_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(
          req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Test") + "|" + req.body,
          "text/plain");
    });
    // The number from the path comes back in the reply, which shows up any mix-up between
    // transfers running at the same time.
    svr_.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("item " + std::string(req.matches[1]), "text/plain");
    });
    svr_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Bytes(), "application/octet-stream");
    });
    svr_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      // Promises 100000 bytes, sends half, then drops the connection.
      res.set_content_provider(100000, "application/octet-stream",
                               [](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The offset counts the bytes already delivered: pieces of 10000
                                 // go out at offsets 0 to 40000, and at 50000 the false return
                                 // ends the reply with half the promised length outstanding.
                                 if (offset >= 50000) return false;
                                 std::string chunk(std::min<size_t>(length, 10000), 'x');
                                 sink.write(chunk.data(), chunk.size());
                                 return true;
                               });
    });
    // 64 MiB of body, with its length declared and without (chunked).
    svr_.Get("/huge-length", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kHuge, "application/octet-stream",
                               [](size_t, size_t length, httplib::DataSink& sink) {
                                 // The length passed in is what remains of the body, so each call
                                 // sends at most one 64 KiB piece; 1024 of them make up the 64
                                 // MiB. A failed write, as when the client hangs up, is passed on
                                 // and ends the reply.
                                 return sink.write(Chunk().data(), std::min(length, Chunk().size()));
                               });
    });
    svr_.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
      // The provider runs after this handler has returned, so the count lives on the heap and is
      // owned by the lambda. Each request gets its own.
      auto sent = std::make_shared<size_t>(0);
      res.set_chunked_content_provider("application/octet-stream", [sent](size_t, httplib::DataSink& sink) {
        if (*sent >= kHuge) {
          sink.done();
          return true;
        }
        *sent += Chunk().size();
        return sink.write(Chunk().data(), Chunk().size());
      });
    });
    svr_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mu_);
      // Counted before the wait, so a test that sees Held() reach a number knows that many
      // requests are in the handler with no reply sent.
      ++held_;
      cv_.notify_all();
      // Waiting gives up the mutex, which lets several requests park here together and lets Held()
      // and Release() in. The 5 s limit frees the worker even if nobody releases it.
      cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    // Binding happens before the thread starts, so port_ is settled before another thread exists
    // and Url() can be used as soon as the constructor returns.
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    // Returns only once the accept loop runs, so neither the first request nor a quick stop() can
    // come too early.
    if (!PollUntil([this] { return svr_.is_running(); }))
      throw std::runtime_error("local server: not listening after 10 s");
  }
  ~LocalServer() {
    // Handlers still parked in /hold are let go first; otherwise the join below could wait out
    // their 5 s.
    Release();
    svr_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  static constexpr size_t kHuge = size_t{64} << 20;
  // One buffer for every piece of the huge bodies: the server's own
  // allocations stay out of the client's memory figure.
  static const std::string& Chunk() {
    static const std::string chunk(1 << 16, 'h');
    return chunk;
  }
  static std::string Bytes() {
    std::string b;
    // 31 is odd, so i * 31 % 256 goes through all 256 byte values before repeating, zero and
    // values above 127 included (i = 1 gives 31, i = 9 gives 23). A client that stopped at a zero
    // byte or changed line ends would be caught.
    for (int i = 0; i < 70000; ++i) b.push_back(char(i * 31 % 256));
    return b;
  }
  int Held() {
    std::lock_guard lock(mu_);
    return held_;
  }
  void Release() {
    std::lock_guard lock(mu_);
    // Stays set for good: later requests to /hold are answered at once, and a second call, such as
    // the destructor's after a test's own, changes nothing.
    released_ = true;
    cv_.notify_all();
  }

 private:
  httplib::Server svr_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  // Arrivals at /hold so far; it is not lowered when a request leaves. Guarded by mu_, like
  // released_.
  int held_ = 0;
  bool released_ = false;
};

// Pumps until `done` holds, at most 10 s.
template <class F>
bool PumpUntil(HttpClient& client, F done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition is tested before the clock and before any pumping, so one that already holds
  // returns true without moving the client.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    // Returns early on network activity; 20 ms only bounds how long a change that comes without
    // traffic goes unnoticed.
    client.Wait(20);
  }
  return true;
}

int RefusedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port is left at 0, so the kernel picks a free one, which getsockname then reads back.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);  // nothing listens there now
  return ntohs(a.sin_port);
}

// Members are destroyed in reverse order, so the client drops its transfers before the server
// shuts down. Keep client_ declared after server_.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process share the name, hence the clearing before each.
    dir_ = fs::temp_directory_path() / ("lantern_http_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The order is whatever the directory yields; sort before comparing more than one name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }
  LocalServer server_;
  HttpClient client_;
  fs::path dir_;
};

TEST(HttpForm, EncodesFieldsInOrderWithPercentEncoding) {
  Form f;
  // Space turns into "+", and reserved characters into upper-case escapes. The é is two bytes in
  // UTF-8 and so gives two escapes, %C3%A9. "~" is escaped while "*" is not.
  f.Add("ctrl", "init_login").Add("svn", "1.5").Add("n", int64_t(-42)).Add("name", "a b&c=d+e/é~*");
  // An empty name with an empty value still counts as a field and leaves the "&=" at the end.
  f.Add("", "");
  EXPECT_EQ(f.Encode(), "ctrl=init_login&svn=1.5&n=-42&name=a+b%26c%3Dd%2Be%2F%C3%A9%7E*&=");
  EXPECT_EQ(Form().Encode(), "");
}

TEST(HttpForm, DecodeReversesEncodeAndRefusesBrokenEscapes) {
  const std::string text = "a b&c=d+e/\xC3\xA9~*\x01";
  EXPECT_EQ(FormDecode(FormEncode(text)), text);
  // Lower-case hex digits are accepted too, though the encoder writes upper case.
  EXPECT_EQ(FormDecode("x%2fy%2F+z"), "x/y/ z");
  // Covers escapes cut off by the end of the text ("%", "%4", "50%") and a bad digit in either
  // position. Such text is refused as a whole, not passed through.
  for (const char* bad : {"%", "%4", "a%zz", "%g1", "50%"}) EXPECT_FALSE(FormDecode(bad)) << bad;
}

TEST_F(HttpClientTest, PostFormSucceedsWithBodyAndCallbackInsidePump) {
  Form f;
  f.Add("ctrl", "login").Add("udid", "x y");
  int calls = 0;
  auto ex = client_.PostForm(server_.Url("/echo"), f, {"X-Test: yes"}, [&](HttpExchange& e) {
    ++calls;
    EXPECT_TRUE(e.done());
  });
  // Sending alone completes nothing here; the exchange finishes during a later pump.
  EXPECT_FALSE(ex->done());
  ASSERT_TRUE(PumpUntil(client_, [&] { return ex->done(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ex->result(), Result::Success);
  EXPECT_EQ(ex->result_name(), "Success");
  EXPECT_EQ(ex->status(), 200);
  EXPECT_EQ(ex->error(), "");
  EXPECT_EQ(ex->text(), "application/x-www-form-urlencoded|yes|ctrl=login&udid=x+y");
  // One more pump after completion must not run the callback again, and the transfer must be gone
  // from the count.
  client_.Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client_.InFlight(), 0u);
}

TEST_F(HttpClientTest, FailuresAreClassedWithTheirTexts) {
  auto missing = client_.Get(server_.Url("/nothing-here"));
  // A 404 is an answer and so a protocol error; a refused connection never yields one and has no
  // status line, so its text comes from curl.
  auto refused = client_.Get("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/");
  auto bad_scheme = client_.Get("file:///etc/hostname");
  ASSERT_TRUE(PumpUntil(client_, [&] { return missing->done() && refused->done() && bad_scheme->done(); }));

  EXPECT_EQ(missing->result(), Result::ProtocolError);
  EXPECT_EQ(missing->result_name(), "ProtocolError");
  EXPECT_EQ(missing->status(), 404);
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");

  EXPECT_EQ(refused->result(), Result::ConnectionError);
  EXPECT_EQ(refused->result_name(), "ConnectionError");
  // Leaves out the first letter so that "Connect" and "connect" both match, as the wording belongs
  // to libcurl.
  EXPECT_NE(refused->error().find("onnect"), std::string::npos) << refused->error();

  EXPECT_EQ(bad_scheme->result(), Result::ConnectionError) << "only web URLs are fetched";
}

TEST_F(HttpClientTest, ManyInFlightAllComplete) {
  std::vector<ExchangePtr> all;
  int calls = 0;
  for (int i = 0; i < 60; ++i) {
    all.push_back(client_.Get(server_.Url("/n/" + std::to_string(i)), [&](HttpExchange&) { ++calls; }));
  }
  // The default limit is 6 connections per host, so most of the 60 wait inside curl for a free
  // one. InFlight() counts those as well.
  EXPECT_EQ(client_.InFlight(), 60u);
  // Waits on the callbacks and not on done(), so a lost callback fails the test.
  ASSERT_TRUE(PumpUntil(client_, [&] { return calls == 60; }));
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(all[i]->result(), Result::Success);
    EXPECT_EQ(all[i]->text(), "item " + std::to_string(i));
  }
  EXPECT_EQ(client_.InFlight(), 0u);
}

TEST_F(HttpClientTest, AbortAndGoneOwnerDropTheTransferWithoutCallback) {
  int calls = 0;
  auto aborted = client_.Get(server_.Url("/hold"), [&](HttpExchange&) { ++calls; });
  auto owner = std::make_shared<int>(1);
  // The client holds the owner weakly, so the test's shared_ptr stays the only strong reference
  // and resetting it counts as the owner going away.
  auto owned = client_.Get(
      server_.Url("/hold"), [&](HttpExchange&) { ++calls; }, owner);
  auto kept = client_.Get(server_.Url("/hold"), [&](HttpExchange&) { ++calls; });
  auto download = client_.Download(server_.Url("/hold"), (dir_ / "late.bin").string());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server_.Held() < 4 && std::chrono::steady_clock::now() < until) client_.Wait(10);
  // All four must be inside the handler at once, which fits within the 6 connections per host.
  // From here on each transfer is known to have reached the server and to have no reply yet.
  ASSERT_EQ(server_.Held(), 4);
  client_.Pump();

  download->Abort();
  // Abort() changes the exchange at once, hence the checks before any pump; the transfer behind it
  // stays until the next one.
  aborted->Abort();
  EXPECT_TRUE(aborted->done());
  EXPECT_TRUE(aborted->aborted());
  EXPECT_EQ(aborted->result(), Result::ConnectionError);
  // Nothing tells the client about this. It finds the expired owner during the next Pump, so the
  // checks on the owned exchange come after it.
  owner.reset();
  client_.Pump();
  EXPECT_TRUE(owned->done());
  EXPECT_TRUE(owned->aborted());
  EXPECT_EQ(client_.InFlight(), 1u) << "the handles are released at the next Pump";
  EXPECT_TRUE(Files().empty()) << "an aborted download leaves no file";

  server_.Release();
  ASSERT_TRUE(PumpUntil(client_, [&] { return kept->done(); }));
  EXPECT_EQ(kept->text(), "late");
  // Only the kept request may have called back; the aborted, ownerless and download transfers add
  // nothing.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(aborted->text(), "");
}

TEST_F(HttpClientTest, GetBytesKeepsEveryByte) {
  auto ex = client_.Get(server_.Url("/bytes"));
  ASSERT_TRUE(PumpUntil(client_, [&] { return ex->done(); }));
  ASSERT_EQ(ex->result(), Result::Success);
  std::string expect = LocalServer::Bytes();
  // Sizes are asserted first because the comparison below reads as many bytes from the expected
  // text as the reply holds.
  ASSERT_EQ(ex->bytes().size(), expect.size());
  EXPECT_TRUE(
      std::equal(ex->bytes().begin(), ex->bytes().end(), reinterpret_cast<const uint8_t*>(expect.data())));
  EXPECT_EQ(ex->progress(), 1.0);
}

TEST_F(HttpClientTest, DownloadRenamesOnlyACompleteFile) {
  fs::path good = dir_ / "bundle.zip";
  auto ok = client_.Download(server_.Url("/bytes"), good.string());
  double last = 0;
  bool monotonic = true;
  ASSERT_TRUE(PumpUntil(client_, [&] {
    // Evaluated between pumps, so it sees the values a progress bar would: never falling and never
    // above 1.
    monotonic = monotonic && ok->progress() >= last && ok->progress() <= 1;
    last = ok->progress();
    return ok->done();
  }));
  ASSERT_EQ(ok->result(), Result::Success) << ok->error();
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(ok->progress(), 1.0);
  std::ifstream in(good, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, LocalServer::Bytes());
  EXPECT_EQ(Files(), std::vector<std::string>{"bundle.zip"});

  // The server cuts the connection halfway: the old file stays as it was and
  // no partial file is left.
  fs::path cut = dir_ / "other.zip";
  // The temporary stream closes at the end of this statement, so "old" is on disk before the
  // download starts.
  std::ofstream(cut) << "old";
  auto bad = client_.Download(server_.Url("/cut"), cut.string());
  // The body of a 404 page must not end up under the requested name.
  auto missing = client_.Download(server_.Url("/none"), (dir_ / "none.zip").string());
  ASSERT_TRUE(PumpUntil(client_, [&] { return bad->done() && missing->done(); }));
  EXPECT_EQ(bad->result(), Result::ConnectionError) << bad->error();
  EXPECT_EQ(missing->result(), Result::ProtocolError);
  std::ifstream old(cut);
  std::string old_text;
  old >> old_text;
  EXPECT_EQ(old_text, "old");
  auto names = Files();
  std::sort(names.begin(), names.end());
  // Neither none.zip nor a leftover temporary file may appear in this list.
  EXPECT_EQ(names, (std::vector<std::string>{"bundle.zip", "other.zip"}));
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderIsADataProcessingError) {
  int calls = 0;
  auto ex = client_.Download(server_.Url("/bytes"), (dir_ / "no" / "such" / "f").string(),
                             [&](HttpExchange&) { ++calls; });
  // The failure is known before any pump, so done() is already true while the callback is still
  // owed. Code that polls and code that waits for the callback see the end at different times.
  EXPECT_TRUE(ex->done());
  EXPECT_EQ(ex->result(), Result::DataProcessingError);
  EXPECT_EQ(calls, 0) << "callbacks run only inside Pump";
  client_.Pump();
  EXPECT_EQ(calls, 1);
}

// Peak resident memory of this process so far, in bytes.
uint64_t PeakRss() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  // Linux reports ru_maxrss in KiB. The figure is a high-water mark that never falls, so a later
  // reading minus an earlier one cannot wrap below zero.
  return uint64_t(u.ru_maxrss) * 1024;
}

TEST_F(HttpClientTest, RepliesOverTheLimitFailAsDataProcessingErrorsWithBoundedMemory) {
  const uint64_t limit = 1 << 20;
  const uint64_t peak_before = PeakRss();
  auto send = [&](const std::string& path, std::string file) {
    Request r;
    r.url = server_.Url(path);
    r.download_path = std::move(file);
    r.max_bytes = limit;
    return client_.Send(std::move(r));
  };
  // Memory and file, each with and without a declared length. A declared length gives the excess
  // away in the headers; a chunked body shows it only as the bytes arrive.
  std::vector<ExchangePtr> all = {send("/huge-length", ""), send("/huge-chunked", ""),
                                  send("/huge-length", (dir_ / "a.bin").string()),
                                  send("/huge-chunked", (dir_ / "b.bin").string())};
  ASSERT_TRUE(PumpUntil(
      client_, [&] { return std::all_of(all.begin(), all.end(), [](auto& e) { return e->done(); }); }));
  for (auto& ex : all) {
    EXPECT_EQ(ex->result(), Result::DataProcessingError) << ex->url();
    EXPECT_EQ(ex->error(), "The reply is larger than the limit of 1 MiB") << ex->url();
    EXPECT_EQ(ex->text(), "");
  }
  EXPECT_TRUE(Files().empty()) << "no part of an oversize download stays on disk";
  // 64 MiB were offered four times; what the process took in stays a small
  // multiple of the limit (taken whole, one reply alone would pass 64 MiB).
  EXPECT_LT(PeakRss() - peak_before, uint64_t{48} << 20) << "grew by " << (PeakRss() - peak_before);

  // At the limit exactly is still fine.
  Request r;
  r.url = server_.Url("/bytes");
  // The limit is exactly the 70000 bytes of the body, so a check that refused an equal size would
  // fail here.
  r.max_bytes = LocalServer::Bytes().size();
  auto fits = client_.Send(std::move(r));
  ASSERT_TRUE(PumpUntil(client_, [&] { return fits->done(); }));
  EXPECT_EQ(fits->result(), Result::Success) << fits->error();
  EXPECT_EQ(fits->text().size(), LocalServer::Bytes().size());
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsWhatIsInFlight) {
  ExchangePtr ex;
  {
    HttpClient local;
    // The exchange is shared, so it outlives the client and can still be asked how it ended.
    ex = local.Get(server_.Url("/hold"));
    local.Pump();
  }
  EXPECT_TRUE(ex->done());
  EXPECT_TRUE(ex->aborted());
}

// A bare keep-alive server that closes a connection as a request arrives on
// it after it has been idle for `drop_after` since its last reply: what any
// server does whose idle timer fires just as the client reuses the
// connection. It may have read the request first (`read_first`: it may have
// handled it) or not. Every request it takes in is kept, in order.
class DroppingServer {
 public:
  DroppingServer(std::chrono::milliseconds drop_after, bool read_first)
      : drop_after_(drop_after), read_first_(read_first) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_fd_, 16) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("dropping server: cannot listen");
    port_ = ntohs(a.sin_port);
    // Started last: the thread uses the listening socket, which must be ready by then.
    accept_ = std::thread([this] { Accept(); });
  }
  ~DroppingServer() {
    ::shutdown(listen_fd_, SHUT_RDWR);
    // Shutting down the listening socket makes the blocked accept fail, which ends this thread.
    // Once it is joined, no new connection can be added, so the lists below are complete.
    accept_.join();
    {
      std::lock_guard lock(mu_);
      // Wakes threads blocked in poll or recv without closing the descriptor, which Serve does
      // itself. The lock must be released before the joins, as Serve takes it on its way out.
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : connections_) t.join();
    ::close(listen_fd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::vector<std::string> Bodies() {
    std::lock_guard lock(mu_);
    return bodies_;
  }
  int Connections() {
    std::lock_guard lock(mu_);
    // Finished threads stay in the vector until the destructor, so this counts every connection
    // accepted so far, not those still open.
    return int(connections_.size());
  }

 private:
  void Accept() {
    for (;;) {
      int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) return;
      std::lock_guard lock(mu_);
      // Listed before its thread starts, so Serve always finds the descriptor when it removes it.
      open_.push_back(fd);
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  // Reads one request (head and a Content-Length body); false when the
  // connection ends first.
  static bool ReadRequest(int fd, std::string& body) {
    std::string in;
    char buf[4096];
    size_t head_end;
    // TCP may deliver the head in pieces, so it reads on until the blank line that ends it.
    while ((head_end = in.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      in.append(buf, size_t(n));
    }
    size_t length = 0;
    // The match must lie before the end of the head, so the same words in a body are ignored. The
    // name with its colon and space is 16 characters, and stoul stops at the line end after the
    // digits.
    if (size_t at = in.find("Content-Length: "); at != std::string::npos && at < head_end)
      length = std::stoul(in.substr(at + 16));
    // Skips the four characters of the blank line. What came with the head is the start of the
    // body, and the loop below fetches the rest.
    body = in.substr(head_end + 4);
    while (body.size() < length) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      body.append(buf, size_t(n));
    }
    return true;
  }
  void Serve(int fd) {
    // Empty until the first reply, so the first request on a connection is always served, even
    // when drop_after_ is 0.
    std::optional<std::chrono::steady_clock::time_point> replied;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) break;
      // Measured when the connection turns readable, not by a timer: with a limit of 1000 ms, a
      // request arriving 1100 ms after the last reply is dropped and one after 900 ms is served.
      const bool drop = replied && std::chrono::steady_clock::now() - *replied >= drop_after_;
      std::string body;
      if (drop && !read_first_) break;  // closes with the request unread
      if (!ReadRequest(fd, body)) break;
      {
        std::lock_guard lock(mu_);
        // Recorded before the drop below, so a request that was read but never answered still
        // counts, and a resend of it would show as a second entry.
        bodies_.push_back(body);
      }
      if (drop) break;
      std::string reply =
          "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
      ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      replied = std::chrono::steady_clock::now();
    }
    ::close(fd);
    std::lock_guard lock(mu_);
    open_.erase(std::find(open_.begin(), open_.end(), fd));
  }

  const std::chrono::milliseconds drop_after_;
  const bool read_first_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread accept_;
  std::mutex mu_;
  std::vector<std::thread> connections_;
  std::vector<int> open_;
  std::vector<std::string> bodies_;
};

// Two requests on one client, the second after the first connection has been
// idle for `pause`: each reaches the server exactly once and succeeds.
TEST(HttpClientReuse, ARequestOnAConnectionTheServerDropsArrivesOnceAndSucceeds) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    milliseconds drop_after;  // the server's idle time before it drops
    bool read_first;
    milliseconds pause;   // the client's idle time before the second request
    long max_reuse_idle;  // the client's limit (whole seconds)
    // Connections the server must have accepted by the end of the case.
    int connections;
  };
  // In the first case the pause of 1100 ms is one whole second, over the limit of 0, so the client
  // opens a second connection. In the second there is no pause, the old connection is reused, and
  // a drop time of 0 closes it; the resend makes the second connection.
  const Case cases[] = {
      // The connection is older than the client's limit: it is not reused,
      // so the server's drop (which may have read the request) never meets a
      // request. Reused, libcurl would send the request a second time.
      {"idle past both limits, read then dropped", milliseconds(1000), true, milliseconds(1100), 0, 2},
      // Reused within the client's limit, and closed unread by the server:
      // libcurl sends it again on a fresh connection by itself.
      {"reused and closed unread", milliseconds(0), false, milliseconds(0), 2, 2},
  };
  for (const Case& c : cases) {
    // A new server and client for each case, so no connection or recorded body carries over.
    DroppingServer server(c.drop_after, c.read_first);
    Options o;
    o.max_reuse_idle_seconds = c.max_reuse_idle;
    HttpClient client(o);
    Form first, second;
    first.Add("n", "1");
    second.Add("n", "2");
    auto a = client.PostForm(server.Url(), first);
    ASSERT_TRUE(PumpUntil(client, [&] { return a->done(); })) << c.what;
    // Waits out the connection's age, which is what is tested here.
    const auto idle_since = std::chrono::steady_clock::now();
    // Does not pump the client, so the connection simply ages. With a pause of 0 the condition
    // holds at once.
    PollUntil([&] { return std::chrono::steady_clock::now() - idle_since >= c.pause; });
    auto b = client.PostForm(server.Url(), second);
    ASSERT_TRUE(PumpUntil(client, [&] { return b->done(); })) << c.what;
    EXPECT_EQ(a->result(), Result::Success) << c.what << ": " << a->error();
    EXPECT_EQ(b->result(), Result::Success) << c.what << ": " << b->error();
    EXPECT_EQ(b->text(), "n=2") << c.what;
    // Proves exactly one arrival each, in order: a request the server had read and the client sent
    // again would list "n=2" twice.
    EXPECT_EQ(server.Bodies(), (std::vector<std::string>{"n=1", "n=2"})) << c.what;
    EXPECT_EQ(server.Connections(), c.connections) << c.what;
  }
}

}  // namespace
}  // namespace lantern::http
