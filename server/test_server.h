// For tests: a real lantern-server in the test's own process, on ephemeral
// loopback ports, with its own temporary database, content folder and patch
// folder, a clock the test can move, and small helpers to post forms with the
// envelope and to fetch patch files. Everything is removed when it goes.
#pragma once

#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/value.h"
#include "server/admin.h"
#include "server/catalogue.h"
#include "server/config.h"
#include "server/form.h"
#include "server/game_server.h"
#include "server/server_app.h"

namespace lantern::server {

// The error_code of a reply.
inline std::string ReplyCode(const json::Value& reply) {
  return reply["error_code"].AsString();
}

class TestServer {
 public:
  struct Response {
    int status = 0;  // 0 when the exchange failed
    std::string body;
  };
  // Files to write before the server starts, by path relative to the root
  // folder: "content/ItemsData.json", "patch/android/sheet", ...
  using Files = std::vector<std::pair<std::string, std::string>>;

  explicit TestServer(const Files& files = {}) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lantern-server-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    std::filesystem::create_directories(root_ / "content");
    std::filesystem::create_directories(root_ / "patch" / "android");
    // The packed sample sheets (built beside the test programs), then the
    // test's own files over them.
    std::filesystem::path packed =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "content" / "sheets";
    std::error_code ec;
    std::filesystem::copy(
        packed, root_ / "content",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    for (const auto& [path, text] : files) WriteFile(path, text);
    options_.host = "127.0.0.1";
    options_.port = 0;
    options_.patch_port = 0;
    options_.db_path = (root_ / "server.db").string();
    options_.content_dir = (root_ / "content").string();
    options_.patch_dir = (root_ / "patch").string();
    options_.cert_code = std::string(kDefaultCertCode);
    options_.fast_hash = true;
    Start();
  }

  ~TestServer() {
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Stops the server and starts it again on the same files (new ports).
  void Restart() {
    app_.reset();
    Start();
  }

  int port() const { return app_->port(); }
  int patch_port() const { return app_->patch_port(); }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }
  std::string patch_base_url() const { return "http://127.0.0.1:" + std::to_string(patch_port()) + "/"; }
  const std::filesystem::path& root() const { return root_; }
  const ServeOptions& options() const { return options_; }
  GameServer& game() { return app_->game(); }

  void WriteFile(const std::string& relative, const std::string& text) {
    std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // The server's clock: the real time when the server was made, moved on by
  // AdvanceClock only.
  int64_t Now() const { return start_time_ + offset_.load(); }
  void AdvanceClock(int64_t seconds) { offset_ += seconds; }

  // Restarts the server with --test-clock (or without it).
  void UseTestClock(bool on = true) {
    options_.test_clock = on;
    Restart();
  }
  // Restarts the server seeding its draws with `seed` (--seed).
  void UseSeed(uint64_t seed) {
    options_.seed = seed;
    Restart();
  }
  // Restarts the server with these connection limits (short ones let a test
  // see a timeout act without waiting for the real one).
  void UseConnectionLimits(const ConnectionLimits& limits) {
    options_.limits = limits;
    Restart();
  }
  // The time the following posts send in the client clock header; none: no
  // header, as from a client without a virtual clock.
  void SetClientClock(std::optional<int64_t> seconds) { client_clock_ = seconds; }
  // The time zone header the following posts send (seconds east of UTC); none: no header.
  void SetClientZone(std::optional<std::string> offset) { client_zone_ = std::move(offset); }

  // Posts a raw body to a gateway.
  Response PostRaw(const std::string& gateway, const std::string& body) {
    httplib::Client cli("127.0.0.1", port());
    cli.set_connection_timeout(5);
    cli.set_read_timeout(30);
    httplib::Headers headers;
    if (client_clock_) headers.emplace(kClientClockHeader, std::to_string(*client_clock_));
    if (client_zone_) headers.emplace(kClientZoneHeader, *client_zone_);
    auto res = cli.Post(("/" + gateway).c_str(), headers, body, "application/x-www-form-urlencoded");
    if (!res) return {};
    return {res->status, res->body};
  }

  // The admin command on this server's database; its output, and the exit
  // code in *code.
  std::string Admin(const std::vector<std::string>& command, int* code = nullptr) {
    std::ostringstream out, err;
    int rc = RunAdmin(options_.db_path, command, out, err, [this] { return Now(); });
    if (code) *code = rc;
    return rc == 0 ? out.str() : err.str();
  }
  // "admin show" of a device, parsed.
  json::Value Show(const std::string& udid) {
    auto parsed = json::Parse(Admin({"show", udid}));
    return parsed.ok() ? *parsed.value : json::Value();
  }

  // Posts a request with the envelope (ctrl, cert_code, svn, udid) and its own
  // fields to the control word's gateway; returns the reply, or null when the
  // reply is not JSON.
  json::Value Post(const std::string& gateway, const std::string& ctrl, const std::string& udid,
                   const FormFields& own = {}) {
    FormFields form{{"ctrl", ctrl},
                    {"cert_code", options_.cert_code},
                    {"svn", std::string(kProtocolVersion)},
                    {"udid", udid}};
    form.insert(form.end(), own.begin(), own.end());
    Response r = PostRaw(gateway, EncodeForm(form));
    auto parsed = json::Parse(r.body);
    return parsed.ok() ? *parsed.value : json::Value();
  }

  // "init_login" with the client's own fields; returns the LoginData reply.
  json::Value Login(const std::string& udid) {
    return Post("login", "init_login", udid,
                {{"initial", "0"},
                 {"country", "TW"},
                 {"platform", "A"},
                 {"device", "test"},
                 {"device_model", "test-model"},
                 {"os_version", "test-os"}});
  }

  // Creates a profile for a new device and logs in; returns the login reply.
  json::Value CreatePlayer(const std::string& udid, const std::string& name = "Ann") {
    Post("createprofile", "init_profile", udid, {{"playername", name}, {"manname", "Hold"}});
    return Login(udid);
  }

  // The device's item counts ("chkitems") and stage states ("getstagestatus").
  std::map<int64_t, int64_t> Items(const std::string& udid) {
    return ToMap(Post("chkitems", "chkitems", udid)["items"], "item_id", "nums");
  }
  std::map<int64_t, int64_t> Stages(const std::string& udid) {
    return ToMap(Post("getstagestatus", "getstagestatus", udid)["stages"], "stage_id", "status");
  }

  // GET of a patch server path.
  Response GetPatch(const std::string& path) {
    httplib::Client cli("127.0.0.1", patch_port());
    cli.set_connection_timeout(5);
    cli.set_read_timeout(30);
    auto res = cli.Get(path.c_str());
    if (!res) return {};
    return {res->status, res->body};
  }

 private:
  static std::map<int64_t, int64_t> ToMap(const json::Value& list, const char* key, const char* value) {
    std::map<int64_t, int64_t> out;
    for (const json::Value& e : list.AsArray()) out[e[key].AsInt()] = e[value].AsInt();
    return out;
  }

  void Start() {
    std::string error;
    app_ = ServerApp::Start(options_, &error, [this] { return Now(); });
    if (!app_) throw std::runtime_error("lantern-server did not start: " + error);
  }

  std::filesystem::path root_;
  ServeOptions options_;
  std::unique_ptr<ServerApp> app_;
  int64_t start_time_ = SystemNow();
  std::atomic<int64_t> offset_{0};
  std::optional<int64_t> client_clock_;
  std::optional<std::string> client_zone_;
};

// The rule tests speak for one player on one server. These helpers are for
// them: the device they play on (unless they name another), a request posted
// to the gateway of its control word, and the player's columns and items as
// the server holds them.
inline constexpr const char* kTestDevice = "p";
// What Column reads for a column the player row does not have.
inline constexpr int64_t kNoColumn = -12345;

// Posts `ctrl` with `fields` to the gateway the catalogue names for it (an
// unknown word to the gateway of its own name); returns the reply.
inline json::Value Req(TestServer& s, const std::string& ctrl, const FormFields& fields = {},
                       const std::string& udid = kTestDevice) {
  const CatalogueEntry* entry = FindCtrl(ctrl);
  return s.Post(entry ? std::string(entry->gateway) : ctrl, ctrl, udid, fields);
}
// A column of the player's row, as "admin show" gives it; kNoColumn when
// there is no such column.
inline int64_t Column(TestServer& s, const std::string& name, const std::string& udid = kTestDevice) {
  return s.Show(udid)["player"][name].AsInt(kNoColumn);
}
// How many of an item the player holds ("chkitems"; 0 for an item it lists not).
inline int64_t Item(TestServer& s, int64_t id, const std::string& udid = kTestDevice) {
  auto items = s.Items(udid);
  auto it = items.find(id);
  return it == items.end() ? 0 : it->second;
}
// Sets a column of the player's row, or how many of an item it holds, with
// the admin command; throws when the command refuses (a test set up wrong).
inline void SetPlayer(TestServer& s, const std::string& field, int64_t value,
                      const std::string& udid = kTestDevice) {
  int rc = -1;
  std::string said = s.Admin({"set-player", udid, field, std::to_string(value)}, &rc);
  if (rc != 0) throw std::runtime_error("set-player " + field + ": " + said);
}
inline void SetItem(TestServer& s, int64_t id, int64_t count, const std::string& udid = kTestDevice) {
  int rc = -1;
  std::string said = s.Admin({"set-item", udid, std::to_string(id), std::to_string(count)}, &rc);
  if (rc != 0) throw std::runtime_error("set-item " + std::to_string(id) + ": " + said);
}

}  // namespace lantern::server
