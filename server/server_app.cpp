/*
 * Turns the serve options into a running server, built from the inside out: the game server first,
 * then the patch files, then the HTTP front that is handed both. Start gives up at the first part
 * that fails, and the half-built app is torn down by its destructor.
 */
#include "server/server_app.h"

#include <cstdlib>

#include "engine/assets/read_file.h"
#include "engine/log/log.h"

namespace lantern::server {

std::unique_ptr<ServerApp> ServerApp::Start(const ServeOptions& options, std::string* error,
                                            std::function<int64_t()> now) {
  GameServerOptions game;
  game.db_path = options.db_path;
  game.content_dir = options.content_dir;
  game.cert_code = options.cert_code;
  game.hash_cost = options.fast_hash ? HashCost::Minimal : HashCost::Interactive;
  game.now = std::move(now);
  game.test_clock = options.test_clock;
  game.seed = options.seed;
  if (options.test_clock) Log::Warning("--test-clock: request times come from the clients' clock header");
  // A named key file wins over the environment, and one that is unreadable or empty stops the
  // start instead of falling back to it.
  if (!options.log_key_file.empty()) {
    if (!ReadWholeFile(options.log_key_file, game.log_key) || game.log_key.empty()) {
      *error = "cannot read the log key from " + options.log_key_file;
      return nullptr;
    }
  } else if (const char* key = std::getenv("LANTERN_SERVER_LOG_KEY"); key && *key) {
    game.log_key = key;
  }
  if (options.patch_dir.empty())
    Log::Warning("no --patch-dir given; the patch server answers 404 to everything");

  // Plain new, because the private constructor is out of make_unique's reach.
  std::unique_ptr<ServerApp> app(new ServerApp());
  app->game_ = GameServer::Create(std::move(game), error);
  if (!app->game_) return nullptr;
  app->patch_ = std::make_unique<PatchFiles>(options.patch_dir);
  app->front_ = std::make_unique<HttpFront>(*app->game_, *app->patch_, options.limits);
  if (!app->front_->Start(options.host, options.port, options.patch_port, error)) return nullptr;
  return app;
}

ServerApp::~ServerApp() {
  // The front goes first: its threads call into the game server.
  front_.reset();
}

}  // namespace lantern::server
