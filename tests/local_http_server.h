// For tests and benchmarks: a tiny HTTP server in the calling process on an
// ephemeral loopback port, answering every POST with the given handler (one
// of its own threads per connection). Used where a case needs an answer the
// game server never gives: a body that is not JSON, replies held back for a
// while.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/util/poll_until.h"

namespace testing_http {

class LocalHttpServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit LocalHttpServer(Handler handler) {
    // Without it a small kept-alive POST waits ~40 ms for the delayed ACK.
    server_.set_tcp_nodelay(true);
    // Keep connections as the game server does (httplib closes them after 5 requests).
    server_.set_keep_alive_max_count(100000);
    server_.Post(R"(/.*)", std::move(handler));
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("local HTTP server: cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    if (!lantern::PollUntil([this] { return server_.is_running(); }))
      throw std::runtime_error("local HTTP server: not listening after 10 s");
  }
  ~LocalHttpServer() {
    server_.stop();
    thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace testing_http
