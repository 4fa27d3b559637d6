// The HTTP side of lantern-server: the game server on one port (POST
// /<gateway>) and the patch server on another (GET of static files), each a
// cpp-httplib server on its own thread with TCP_NODELAY and keep-alive.
// Short read and idle timeouts and a cap on requests per connection keep slow
// or idle clients from holding the workers; a declared body length that is
// malformed or too large is refused before the body is read.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace lantern::server {

class GameServer;
class PatchFiles;
class Listener;
class WorkerPool;

class HttpFront {
 public:
  HttpFront(GameServer& game, const PatchFiles& patch);
  ~HttpFront();  // stops both servers
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds both ports (0 picks a free one) and starts serving; false with a
  // message when a port cannot be bound.
  bool Start(const std::string& host, int port, int patch_port, std::string* error);
  void Stop();

  int port() const { return port_; }
  int patch_port() const { return patch_port_; }

 private:
  GameServer& game_;
  const PatchFiles& patch_;
  std::unique_ptr<Listener> http_, patch_http_;
  std::thread http_thread_, patch_thread_;
  int port_ = 0, patch_port_ = 0;
  WorkerPool* workers_ = nullptr;  // the game port's, owned by its listener
};

}  // namespace lantern::server
