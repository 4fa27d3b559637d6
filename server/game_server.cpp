#include "server/game_server.h"

#include <sodium.h>

#include <chrono>

#include "engine/log/log.h"
#include "server/catalogue.h"
#include "server/config.h"
#include "server/error_codes.h"
#include "server/game_time.h"
#include "server/schema.h"

namespace lantern::server {

namespace {

constexpr size_t kMaxUdidBytes = 128;

bool ValidUdid(std::string_view udid) {
  if (udid.empty() || udid.size() > kMaxUdidBytes) return false;
  for (unsigned char c : udid) {
    if (c < 0x21 || c > 0x7e) return false;
  }
  return true;
}

bool SameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A control word as it may appear in a log line: printable ASCII, short.
std::string LogSafe(std::string_view s) {
  std::string out;
  for (unsigned char c : s.substr(0, 32)) out.push_back(c > 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
  return out.empty() ? "-" : out;
}

std::string WriteReply(const RuleReply& r) {
  json::Object o;
  o.reserve(3 + r.fields.size());
  o.emplace_back("error_code", r.code);
  o.emplace_back("error_msg", r.msg);
  o.emplace_back("rnd_code", RandomCode());
  for (const auto& f : r.fields) o.push_back(f);
  return json::Write(json::Value(std::move(o)));
}

}  // namespace

int64_t SystemNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<GameServer> GameServer::Create(GameServerOptions options, std::string* error) {
  if (!InitCrypto()) {
    *error = "libsodium failed to start";
    return nullptr;
  }
  SheetsLoad load = LoadSheets(options.content_dir);
  if (!load.sheets) {
    *error = "content: " + load.error;
    return nullptr;
  }
  for (const auto& w : load.warnings) Log::Warning(w);
  try {
    auto db = std::make_unique<Database>(options.db_path);
    MigrateSchema(*db);
    return std::unique_ptr<GameServer>(
        new GameServer(std::move(options), std::move(*load.sheets), std::move(db)));
  } catch (const DbError& e) {
    *error = std::string("store: ") + e.what();
    return nullptr;
  }
}

GameServer::GameServer(GameServerOptions options, Sheets sheets, std::unique_ptr<Database> db)
    : options_(std::move(options)), sheets_(std::move(sheets)), rules_(BuildRuleTable()), db_(std::move(db)) {
  settings_.hash_cost = options_.hash_cost;
  if (!options_.now) options_.now = SystemNow;
}

HttpReply GameServer::Handle(std::string_view gateway, std::string_view body) {
  if (gateway == kBulletinGateway) {
    Log::Info("request getbulletin code=200");
    return {200, R"({"bulletins":[],"error_Code":200,"error_Msg":""})"};
  }
  std::string ctrl_for_log = "-", udid_for_log = "-";
  RuleReply reply;
  try {
    reply = CheckAndRun(gateway, body, ctrl_for_log, udid_for_log);
  } catch (const std::exception& e) {
    // Out of memory and the like: still a reply the client can read.
    Log::Error(std::string("request failed: ") + e.what());
    reply = Fail(code::kInternal, "internal error");
  }
  Log::Info("request ctrl=" + ctrl_for_log + " udid=" + udid_for_log + " code=" + reply.code);
  return {200, WriteReply(reply)};
}

RuleReply GameServer::CheckAndRun(std::string_view gateway, std::string_view body, std::string& ctrl_for_log,
                                  std::string& udid_for_log) {
  if (body.size() > kMaxFormBytes) return Fail(code::kTooLarge, "form larger than 64 KiB");
  ParsedForm form = ParseForm(body);
  if (form.error == FormError::NotUtf8) return Fail(code::kNotUtf8, form.detail);
  if (!form.ok()) return Fail(code::kBadForm, form.detail);
  auto ctrl = form.Get("ctrl");
  if (ctrl) ctrl_for_log = LogSafe(*ctrl);
  auto udid = form.Get("udid");
  if (udid && ValidUdid(*udid)) udid_for_log = std::string(*udid);
  auto svn = form.Get("svn");
  if (!svn) return Fail(code::kBadForm, "svn missing");
  if (*svn != kProtocolVersion) {
    return Fail(kUpdateDemandCode, "this server speaks protocol " + std::string(kProtocolVersion));
  }
  if (!ctrl) return Fail(code::kBadForm, "ctrl missing");
  const CatalogueEntry* entry = FindCtrl(*ctrl);
  if (!entry) return Fail(code::kUnknownCtrl, "unknown control word");
  if (entry->gateway != gateway) {
    return Fail(code::kCtrlMismatch, "control word belongs to gateway " + std::string(entry->gateway));
  }
  auto cert = form.Get("cert_code");
  if (!cert || !SameSecret(*cert, options_.cert_code)) return Fail(code::kBadCert, "wrong cert_code");
  if (!udid || !ValidUdid(*udid))
    return Fail(code::kBadUdid, "udid missing or not 1 to 128 printable characters");
  const Rule* rule = rules_.Find(*ctrl);
  if (!rule) return Fail(code::kNotImplemented, "not implemented here yet");
  return Dispatch(form, *ctrl, *udid, *rule);
}

RuleReply GameServer::Dispatch(const ParsedForm& form, std::string_view ctrl, std::string_view udid,
                               const Rule& rule) {
  std::lock_guard lock(mu_);
  try {
    Transaction tx(*db_);
    RuleContext ctx{form, ctrl, udid, *db_, sheets_, settings_, options_.now(), std::nullopt, false};
    ctx.player = FindPlayerByUdid(*db_, udid);
    if (!ctx.player && rule.needs_profile) return Fail(code::kNoProfile, "no profile for this device");
    if (ctx.player) ctx.player_changed = AdvanceEnergy(*ctx.player, ctx.now);
    RuleReply reply = rule.fn(ctx);
    if (ctx.player && ctx.player_changed) {
      ctx.player->updated_at = ctx.now;
      SavePlayer(*db_, *ctx.player);
    }
    tx.Commit();
    return reply;
  } catch (const std::exception& e) {
    Log::Error(std::string("request ctrl=") + LogSafe(ctrl) + " failed in the store: " + e.what());
    return Fail(code::kInternal, "internal error; nothing was changed");
  }
}

}  // namespace lantern::server
