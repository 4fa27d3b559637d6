// The game server without its sockets: checks the envelope of a posted form,
// runs the control word's rule in one store transaction and builds the JSON
// reply. Safe to call from many threads; the HTTP front and the fuzz target
// both call Handle.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "server/database.h"
#include "server/rules.h"
#include "server/sheets.h"

namespace lantern::server {

struct GameServerOptions {
  std::string db_path;
  std::string content_dir;  // empty: built-in sheets
  std::string cert_code;
  HashCost hash_cost = HashCost::Interactive;
  std::function<int64_t()> now;  // empty: the system clock
};

struct HttpReply {
  int status = 200;
  std::string body;
};

class GameServer {
 public:
  // Opens the store (creating or migrating its schema) and reads the sheets;
  // nullptr with a message when either fails.
  static std::unique_ptr<GameServer> Create(GameServerOptions options, std::string* error);

  // Answers one POST to /gateway with the given body. Never throws; every
  // outcome is a JSON object with HTTP status 200.
  HttpReply Handle(std::string_view gateway, std::string_view body);

 private:
  GameServer(GameServerOptions options, Sheets sheets, std::unique_ptr<Database> db);
  // The envelope checks in order, then the rule; fills in what the log line shows.
  RuleReply CheckAndRun(std::string_view gateway, std::string_view body, std::string& ctrl_for_log,
                        std::string& udid_for_log);
  RuleReply Dispatch(const ParsedForm& form, std::string_view ctrl, std::string_view udid, const Rule& rule);

  GameServerOptions options_;
  ServerSettings settings_;
  Sheets sheets_;
  RuleTable rules_;
  std::mutex mu_;  // one request at a time on the one connection
  std::unique_ptr<Database> db_;
};

// The system clock in seconds since the epoch.
int64_t SystemNow();

}  // namespace lantern::server
