#include "server/http_front.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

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

// A kept-alive connection holds a worker for as long as it stays open, so the
// pool is sized for many idle clients rather than for the cores.
constexpr size_t kWorkers = 64;

void Configure(httplib::Server& s) {
  s.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  s.set_tcp_nodelay(true);
  s.set_keep_alive_max_count(1000);
  s.set_keep_alive_timeout(5);
  s.set_payload_max_length(kHttpBodyLimit);
  s.set_read_timeout(10);
  s.set_write_timeout(10);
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

}  // namespace

HttpFront::HttpFront(GameServer& game, const PatchFiles& patch) : game_(game), patch_(patch) {}

HttpFront::~HttpFront() {
  Stop();
}

bool HttpFront::Start(const std::string& host, int port, int patch_port, std::string* error) {
  http_ = std::make_unique<Listener>();
  patch_http_ = std::make_unique<Listener>();
  Configure(*http_);
  Configure(*patch_http_);

  // The body is read here rather than by httplib, which would refuse forms
  // above its own small limit with a bare HTTP 413; past our limit only one
  // byte more is kept, enough for the game server to answer "too large".
  http_->Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& read) {
    std::string body;
    read([&body](const char* data, size_t len) {
      size_t room = kMaxFormBytes + 1 - body.size();
      body.append(data, std::min(len, room));
      return true;
    });
    HttpReply r = game_.Handle(req.matches[1].str(), body);
    res.status = r.status;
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
}

}  // namespace lantern::server
