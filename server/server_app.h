// A whole running lantern-server: the game server with its store and sheets,
// the patch files and the HTTP front on both ports. Used by the executable
// and by tests that want a real server in their own process.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/game_server.h"
#include "server/http_front.h"
#include "server/options.h"
#include "server/patch_files.h"

namespace lantern::server {

class ServerApp {
 public:
  // Opens everything and starts listening; nullptr with a message on failure.
  // `now` replaces the system clock when given (tests).
  static std::unique_ptr<ServerApp> Start(const ServeOptions& options, std::string* error,
                                          std::function<int64_t()> now = {});
  ~ServerApp();

  int port() const { return front_->port(); }
  int patch_port() const { return front_->patch_port(); }
  GameServer& game() { return *game_; }
  void Stop() { front_->Stop(); }

 private:
  ServerApp() = default;
  std::unique_ptr<GameServer> game_;
  std::unique_ptr<PatchFiles> patch_;
  std::unique_ptr<HttpFront> front_;
};

}  // namespace lantern::server
