#include "server/http_front.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>

#include "server/config.h"
#include "server/game_server.h"
#include "server/patch_files.h"

namespace lantern::server {

// httplib listens with a backlog of 5, so a burst of new connections (a test
// starting several clients at once) sees SYNs dropped and a one-second retry.
// Calling listen() again on the bound socket raises the backlog.
class Listener : public httplib::Server {
 public:
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

namespace {

constexpr char kJson[] = "application/json";

// Each connection holds a worker for as long as it is open, so the pool is
// sized for many clients rather than for the cores (threads that wait cost
// little; store connections are borrowed per request, not per worker).
constexpr size_t kWorkers = 128;
// A sender that pauses longer than this between two reads loses its
// connection, so a slow sender cannot keep a worker.
constexpr time_t kReadTimeoutSeconds = 1;
constexpr time_t kWriteTimeoutSeconds = 5;
// A kept-alive connection is released after this long idle, or after this
// many requests.
constexpr time_t kKeepAliveSeconds = 1;
constexpr size_t kKeepAliveRequests = 1000;

}  // namespace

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

void Configure(httplib::Server& s, WorkerPool** pool) {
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
  s.set_keep_alive_max_count(kKeepAliveRequests);
  s.set_keep_alive_timeout(kKeepAliveSeconds);
  s.set_payload_max_length(kHttpBodyLimit);
  s.set_read_timeout(kReadTimeoutSeconds);
  s.set_write_timeout(kWriteTimeoutSeconds);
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
  res.set_header("Connection", "close");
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

HttpFront::HttpFront(GameServer& game, const PatchFiles& patch) : game_(game), patch_(patch) {}

HttpFront::~HttpFront() {
  Stop();
}

bool HttpFront::Start(const std::string& host, int port, int patch_port, std::string* error) {
  http_ = std::make_unique<Listener>();
  patch_http_ = std::make_unique<Listener>();
  Configure(*http_, &workers_);
  Configure(*patch_http_, nullptr);
  http_->set_pre_routing_handler(CheckLength);
  patch_http_->set_pre_routing_handler(CheckLength);

  // The body is read here rather than by httplib, which would refuse forms
  // above its own small limit with a bare HTTP 413; past the form limit only
  // one byte more is kept, enough for the game server to answer "too large",
  // and a body without a declared length that passes the HTTP limit is
  // refused with 413.
  http_->Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& read) {
    std::string body;
    size_t total = 0;
    read([&](const char* data, size_t len) {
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
    if (workers_ && workers_->Crowded()) res.set_header("Connection", "close");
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
  if (http_) http_->stop();
  if (patch_http_) patch_http_->stop();
  if (http_thread_.joinable()) http_thread_.join();
  if (patch_thread_.joinable()) patch_thread_.join();
  workers_ = nullptr;
}

}  // namespace lantern::server
