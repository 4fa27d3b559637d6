// The game server without its sockets: checks the envelope of a posted form,
// runs the control word's rule in one store transaction and builds the JSON
// reply. Safe to call from many threads: each call borrows a store connection
// of its own, reads run side by side and writes are short transactions that
// SQLite serialises. The HTTP front and the fuzz target both call Handle.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/database.h"
#include "server/random.h"
#include "server/rules.h"
#include "server/sheets.h"

namespace lantern::server {

struct GameServerOptions {
  std::string db_path;
  DatabaseOptions db;       // how the store's file is opened (tests: a VFS)
  std::string content_dir;  // the folder of the sheet files
  std::string cert_code;
  HashCost hash_cost = HashCost::Interactive;
  std::function<int64_t()> now;  // empty: the system clock
  // Take each request's time from the client's clock header (tests and scripts).
  bool test_clock = false;
  std::optional<uint64_t> seed;  // the draws' seed; none: a random one
  // The key of the device-id hash in log lines; empty: a random key per run.
  std::string log_key;
};

struct HttpReply {
  int status = 200;
  std::string body;
};

// The header in which a client on a virtual clock sends its time: whole
// seconds since the epoch.
inline constexpr const char* kClientClockHeader = "X-Lantern-Clock";
// The header in which every client sends its time zone: the seconds its
// local time is ahead of universal time (negative west of Greenwich).
inline constexpr const char* kClientZoneHeader = "X-Lantern-Utc-Offset";

// The connections of one store file, each used by one request at a time.
class StorePool {
 public:
  StorePool(std::string path, DatabaseOptions options)
      : path_(std::move(path)), options_(std::move(options)) {}
  class Lease {
   public:
    Lease(StorePool& pool, std::unique_ptr<Database> db) : pool_(pool), db_(std::move(db)) {}
    ~Lease() { pool_.Return(std::move(db_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Database& operator*() { return *db_; }

   private:
    StorePool& pool_;
    std::unique_ptr<Database> db_;
  };
  Lease Borrow();

 private:
  void Return(std::unique_ptr<Database> db);
  std::string path_;
  DatabaseOptions options_;
  std::mutex mu_;
  std::vector<std::unique_ptr<Database>> free_;
};

// What "getbulletin" serves: the newest notices, each text without control
// characters (the line break stays) and cut to its limit at a character
// boundary.
inline constexpr size_t kMaxBulletins = 50, kMaxBulletinDateBytes = 64, kMaxBulletinTitleBytes = 200,
                        kMaxBulletinContentBytes = 4000;
std::string CleanBulletinText(std::string_view text, size_t max_bytes);

class GameServer {
 public:
  // Opens the store (creating or migrating its schema) and reads the sheets;
  // nullptr with a message when either fails.
  static std::unique_ptr<GameServer> Create(GameServerOptions options, std::string* error);

  // Answers one POST to /gateway with the given body. `client_clock` is the
  // value of the client's clock header, when it sent one, `client_zone` that
  // of its time zone header (kept as the player's zone). Never throws; every
  // outcome is a JSON object with HTTP status 200.
  HttpReply Handle(std::string_view gateway, std::string_view body,
                   std::optional<std::string_view> client_clock = std::nullopt,
                   std::optional<std::string_view> client_zone = std::nullopt);

  // The short keyed hash of a device id that log lines show instead of it.
  std::string DeviceTag(std::string_view udid) const;

 private:
  GameServer(GameServerOptions options, Sheets sheets);
  // The envelope checks in order, then the rule; fills in what the log line shows.
  RuleReply CheckAndRun(std::string_view gateway, std::string_view body,
                        std::optional<std::string_view> client_clock,
                        std::optional<std::string_view> client_zone, std::string& ctrl_for_log,
                        std::string& udid_for_log);
  RuleReply Dispatch(const ParsedForm& form, std::string_view ctrl, std::string_view udid, const Rule& rule,
                     std::optional<int64_t> client_now, std::optional<int64_t> client_offset);
  HttpReply Bulletins();

  GameServerOptions options_;
  ServerSettings settings_;
  Sheets sheets_;
  RuleTable rules_;
  Random random_;
  std::array<unsigned char, 32> log_key_{};
  StorePool pool_;
};

// The system clock in seconds since the epoch.
int64_t SystemNow();

}  // namespace lantern::server
