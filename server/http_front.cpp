#include "server/http_front.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>

#include "server/config.h"
#include "server/game_server.h"
#include "server/patch_files.h"

namespace lantern::server {

namespace {

constexpr char kJson[] = "application/json";

// Each connection holds a worker for as long as it is open, so the pool is
// sized for many clients rather than for the cores (threads that wait cost
// little; store connections are borrowed per request, not per worker).
constexpr size_t kWorkers = 128;

// Set by a handler whose reply says "Connection: close" (httplib itself
// would go on reading the connection); the connection loop of the same
// worker thread then closes it after the reply.
thread_local bool close_after_reply = false;

void CloseAfterReply(httplib::Response& res) {
  res.set_header("Connection", "close");
  close_after_reply = true;
}

// One accepted connection as httplib's request parser reads and writes it.
// A read waits at most the read timeout for more bytes and gives up at once
// when the server stops; a write waits at most the write timeout (a reply
// being written is finished even while the server stops).
class Connection final : public httplib::Stream {
 public:
  Connection(int sock, const ConnectionLimits& limits, int stop_fd)
      : sock_(sock), limits_(limits), stop_fd_(stop_fd) {}

  // Waits up to the keep-alive time for the next request; false when none
  // came or the server stops.
  bool AwaitRequest() const { return begin_ < end_ || Ready(POLLIN, limits_.keep_alive, true); }

  bool is_readable() const override { return begin_ < end_ || Ready(POLLIN, limits_.read_timeout, true); }
  bool is_writable() const override { return Ready(POLLOUT, limits_.write_timeout, false); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      if (!Ready(POLLIN, limits_.read_timeout, true)) return -1;
      ssize_t n;
      do {
        n = ::recv(sock_, buf_, sizeof buf_, 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n < 0 ? -1 : 0;
      begin_ = 0;
      end_ = static_cast<size_t>(n);
    }
    size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buf_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!Ready(POLLOUT, limits_.write_timeout, false)) return -1;
    ssize_t n;
    do {
      n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  // Whether `events` came on the socket within `limit`; false on time out,
  // and (when `stoppable`) as soon as the server stops.
  bool Ready(short events, std::chrono::milliseconds limit, bool stoppable) const {
    using std::chrono::steady_clock;
    const auto until = steady_clock::now() + limit;
    for (;;) {
      pollfd fds[2] = {{sock_, events, 0}, {stoppable ? stop_fd_ : -1, POLLIN, 0}};
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - steady_clock::now()).count();
      int n = ::poll(fds, 2, static_cast<int>(std::max<int64_t>(left, 0)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || fds[1].revents) return false;
      return fds[0].revents != 0;
    }
  }

  void Address(bool peer, std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    auto* sa = reinterpret_cast<sockaddr*>(&a);
    ip.clear();
    port = 0;
    if ((peer ? ::getpeername(sock_, sa, &len) : ::getsockname(sock_, sa, &len)) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
      ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
      ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      port = ntohs(v6->sin6_port);
    }
    ip = text;
  }

  int sock_;
  const ConnectionLimits& limits_;
  int stop_fd_;
  char buf_[4096];
  size_t begin_ = 0, end_ = 0;
};

}  // namespace

// A cpp-httplib server whose connections follow our limits: httplib's own
// keep-alive loop is replaced by one that also ends the moment the server
// stops (httplib's waits out the idle time of every kept-alive connection
// before a stop returns).
class Listener : public httplib::Server {
 public:
  explicit Listener(ConnectionLimits limits) : limits_(limits), stop_fd_(::eventfd(0, EFD_CLOEXEC)) {}
  ~Listener() override {
    if (stop_fd_ >= 0) ::close(stop_fd_);
  }

  // httplib listens with a backlog of 5, so a burst of new connections (a
  // test starting several clients at once) sees SYNs dropped and a
  // one-second retry. Calling listen() again on the bound socket raises it.
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

  // Stops accepting and wakes every connection waiting for a request or for
  // more of one.
  void Shutdown() {
    uint64_t one = 1;
    if (stop_fd_ >= 0) (void)!::write(stop_fd_, &one, sizeof one);
    stop();
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection conn(sock, limits_, stop_fd_);
    bool ok = false;
    for (size_t left = limits_.keep_alive_requests; left > 0 && conn.AwaitRequest(); --left) {
      bool closed = false;
      close_after_reply = false;
      // The last request allowed gets "Connection: close" in its reply.
      ok = process_request(conn, left == 1, closed, nullptr);
      if (!ok || closed || close_after_reply) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  const ConnectionLimits limits_;
  const int stop_fd_;
};

// The workers, and how many accepted connections wait for one. While any
// wait, replies ask their client to close, so each waiting connection gets
// a worker within about one request's time instead of an idle keep-alive's.
class WorkerPool : public httplib::TaskQueue {
 public:
  explicit WorkerPool(size_t n) {
    for (size_t i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~WorkerPool() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mu_);
      jobs_.push_back(std::move(fn));
      waiting_.store(jobs_.size());
    }
    cv_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mu_);
      if (stop_) return;
      stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }

  bool Crowded() const { return waiting_.load() > 0; }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, nothing left
        job = std::move(jobs_.front());
        jobs_.pop_front();
        waiting_.store(jobs_.size());
      }
      job();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::atomic<size_t> waiting_{0};
  bool stop_ = false;
};

namespace {

void Configure(httplib::Server& s, const ConnectionLimits& limits, WorkerPool** pool) {
  s.new_task_queue = [pool] {
    auto* p = new WorkerPool(kWorkers);
    if (pool) *pool = p;
    return p;
  };
  s.set_tcp_nodelay(true);
  // Reusing the address lets a restarted server bind while old connections
  // linger; sharing the port (httplib's default) would let a second server
  // start on a port in use and split the requests with the first.
  s.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  s.set_payload_max_length(kHttpBodyLimit);
  // The connection loop applies the limits; httplib takes them for the
  // sockets' own timeouts and the "Keep-Alive" header of replies.
  s.set_read_timeout(limits.read_timeout);
  s.set_write_timeout(limits.write_timeout);
  s.set_keep_alive_timeout(std::chrono::ceil<std::chrono::seconds>(limits.keep_alive).count());
  s.set_keep_alive_max_count(limits.keep_alive_requests);
}

int Bind(Listener& s, const std::string& host, int port) {
  int bound = port == 0 ? s.bind_to_any_port(host) : (s.bind_to_port(host, port) ? port : -1);
  if (bound > 0) s.WidenBacklog();
  return bound;
}

// Waits (bounded) until a server thread is accepting, so that Stop cannot run
// before listening has begun and leave the thread listening for ever.
void WaitRunning(const httplib::Server& s) {
  for (int i = 0; i < 2000 && !s.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Refuse(httplib::Response& res, int status, const char* text) {
  res.status = status;
  // What follows on the connection cannot be trusted to start a request.
  CloseAfterReply(res);
  res.set_content(text, "text/plain");
}

// A declared body length is refused before any of the body is read: one that
// is not plain decimal digits (the client and the server would disagree on
// where the body ends), and one beyond the limit.
httplib::Server::HandlerResponse CheckLength(const httplib::Request& req, httplib::Response& res) {
  if (!req.has_header("Content-Length")) return httplib::Server::HandlerResponse::Unhandled;
  const std::string text = req.get_header_value("Content-Length");
  const bool digits =
      !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    Refuse(res, 400, "bad Content-Length");
    return httplib::Server::HandlerResponse::Handled;
  }
  if (std::stoull(text) > kHttpBodyLimit) {
    Refuse(res, 413, "body too large");
    return httplib::Server::HandlerResponse::Handled;
  }
  return httplib::Server::HandlerResponse::Unhandled;
}

}  // namespace

HttpFront::HttpFront(GameServer& game, const PatchFiles& patch, ConnectionLimits limits)
    : game_(game), patch_(patch), limits_(limits) {}

HttpFront::~HttpFront() {
  Stop();
}

bool HttpFront::Start(const std::string& host, int port, int patch_port, std::string* error) {
  http_ = std::make_unique<Listener>(limits_);
  patch_http_ = std::make_unique<Listener>(limits_);
  Configure(*http_, limits_, &workers_);
  Configure(*patch_http_, limits_, nullptr);
  http_->set_pre_routing_handler(CheckLength);
  patch_http_->set_pre_routing_handler(CheckLength);

  // The body is read here rather than by httplib, which would refuse forms
  // above its own small limit with a bare HTTP 413; past the form limit only
  // one byte more is kept, enough for the game server to answer "too large",
  // and a body without a declared length that passes the HTTP limit is
  // refused with 413. A body that stops coming (the sender paused past the
  // read timeout, or closed) is refused and never handled in part.
  http_->Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& read) {
    std::string body;
    size_t total = 0;
    const bool whole = read([&](const char* data, size_t len) {
      total += len;
      if (total > kHttpBodyLimit) return false;
      size_t room = kMaxFormBytes + 1 - body.size();
      body.append(data, std::min(len, room));
      return true;
    });
    if (total > kHttpBodyLimit) {
      Refuse(res, 413, "body too large");
      return;
    }
    if (!whole) {
      Refuse(res, 400, "incomplete body");
      return;
    }
    std::optional<std::string_view> clock;
    std::string clock_text;
    if (req.has_header(kClientClockHeader)) {
      clock_text = req.get_header_value(kClientClockHeader);
      clock = clock_text;
    }
    std::optional<std::string_view> zone;
    std::string zone_text;
    if (req.has_header(kClientZoneHeader)) {
      zone_text = req.get_header_value(kClientZoneHeader);
      zone = zone_text;
    }
    HttpReply r = game_.Handle(req.matches[1].str(), body, clock, zone);
    res.status = r.status;
    if (workers_ && workers_->Crowded()) CloseAfterReply(res);
    res.set_content(r.body, kJson);
  });
  http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 200;
    res.set_content(R"({"error_code":"500","error_msg":"internal error","rnd_code":0})", kJson);
  });
  auto serve_file = [this](const httplib::Request& req, httplib::Response& res) {
    auto file = patch_.Find(req.path);
    if (!file) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    res.set_content(std::move(file->content), file->content_type.c_str());
  };
  patch_http_->Get(R"(/.*)", serve_file);

  port_ = Bind(*http_, host, port);
  if (port_ <= 0) {
    *error = "cannot listen on " + host + ":" + std::to_string(port);
    return false;
  }
  patch_port_ = Bind(*patch_http_, host, patch_port);
  if (patch_port_ <= 0) {
    *error = "cannot listen on " + host + ":" + std::to_string(patch_port);
    return false;
  }
  http_thread_ = std::thread([this] { http_->listen_after_bind(); });
  patch_thread_ = std::thread([this] { patch_http_->listen_after_bind(); });
  WaitRunning(*http_);
  WaitRunning(*patch_http_);
  return true;
}

void HttpFront::Stop() {
  if (http_) http_->Shutdown();
  if (patch_http_) patch_http_->Shutdown();
  if (http_thread_.joinable()) http_thread_.join();
  if (patch_thread_.joinable()) patch_thread_.join();
  workers_ = nullptr;
}

}  // namespace lantern::server
