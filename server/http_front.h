// The HTTP side of lantern-server: the game server on one port (POST
// /<gateway>) and the patch server on another (GET of static files), each a
// cpp-httplib server on its own thread with TCP_NODELAY and keep-alive.
// Bounded read and idle timeouts and a cap on requests per connection keep
// slow or idle clients from holding the workers; a declared body length that
// is malformed or too large is refused before the body is read.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

namespace lantern::server {

// How long a connection may hold a worker.
//
// A sender that pauses longer than kReadTimeoutSeconds between two reads of a
// request loses its connection, and the request is not handled; a few
// seconds, so that a client on a loaded machine is not cut off within one.
inline constexpr time_t kReadTimeoutSeconds = 5;
inline constexpr time_t kWriteTimeoutSeconds = 5;
// A kept-alive connection is released after kKeepAliveSeconds idle, or after
// kKeepAliveRequests requests (the last reply says "Connection: close"). A
// client must stop reusing a connection well before it has been idle that
// long: the server may close it just as a request arrives, and the client
// cannot tell whether the request was read. The game client does so
// (Options::max_reuse_idle_seconds in engine/http).
inline constexpr time_t kKeepAliveSeconds = 5;
inline constexpr size_t kKeepAliveRequests = 1000;

// The limits a front applies; tests shorten them to see them act.
struct ConnectionLimits {
  std::chrono::milliseconds read_timeout = std::chrono::seconds(kReadTimeoutSeconds);
  std::chrono::milliseconds write_timeout = std::chrono::seconds(kWriteTimeoutSeconds);
  std::chrono::milliseconds keep_alive = std::chrono::seconds(kKeepAliveSeconds);
  size_t keep_alive_requests = kKeepAliveRequests;
};

class GameServer;
class PatchFiles;
class Listener;
class WorkerPool;

class HttpFront {
 public:
  HttpFront(GameServer& game, const PatchFiles& patch, ConnectionLimits limits = {});
  ~HttpFront();  // stops both servers
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds both ports (0 picks a free one) and starts serving; false with a
  // message when a port cannot be bound.
  bool Start(const std::string& host, int port, int patch_port, std::string* error);
  // Ends idle and half-read connections at once; a request being handled is
  // answered first.
  void Stop();

  int port() const { return port_; }
  int patch_port() const { return patch_port_; }

 private:
  GameServer& game_;
  const PatchFiles& patch_;
  ConnectionLimits limits_;
  std::unique_ptr<Listener> http_, patch_http_;
  std::thread http_thread_, patch_thread_;
  int port_ = 0, patch_port_ = 0;
  WorkerPool* workers_ = nullptr;  // the game port's, owned by its listener
};

}  // namespace lantern::server
