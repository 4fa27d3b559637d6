#include "server/game_server.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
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
// A request that finds the store busy is run again, at most this many times.
constexpr int kBusyRetries = 4;
// Clock header values: whole seconds, at most twelve digits (the year 33658).
constexpr size_t kMaxClockDigits = 12;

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

std::optional<int64_t> ParseClock(std::string_view text) {
  if (text.empty() || text.size() > kMaxClockDigits) return std::nullopt;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

// A time zone offset: optionally signed whole seconds within the zones there are.
std::optional<int64_t> ParseUtcOffset(std::string_view text) {
  if (text.empty() || text.size() > 7) return std::nullopt;
  int64_t v = 0;
  const char* begin = text.data() + (text[0] == '-' || text[0] == '+' ? 1 : 0);
  if (begin == text.data() + text.size() || *begin < '0' || *begin > '9') return std::nullopt;
  auto [p, ec] = std::from_chars(begin, text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  if (text[0] == '-') v = -v;
  if (v < kMinUtcOffset || v > kMaxUtcOffset) return std::nullopt;
  return v;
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

StorePool::Lease StorePool::Borrow() {
  {
    std::lock_guard lock(mu_);
    if (!free_.empty()) {
      std::unique_ptr<Database> db = std::move(free_.back());
      free_.pop_back();
      return Lease(*this, std::move(db));
    }
  }
  // A new connection checks the schema too: for ":memory:" (the fuzz target)
  // each connection is a database of its own.
  return Lease(*this, OpenStore(path_, options_));
}

void StorePool::Return(std::unique_ptr<Database> db) {
  if (!db) return;
  std::lock_guard lock(mu_);
  free_.push_back(std::move(db));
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
  try {
    OpenStore(options.db_path, options.db);
  } catch (const DbError& e) {
    *error = std::string("store: ") + e.what();
    return nullptr;
  }
  return std::unique_ptr<GameServer>(new GameServer(std::move(options), std::move(*load.sheets)));
}

GameServer::GameServer(GameServerOptions options, Sheets sheets)
    : options_(std::move(options)),
      sheets_(std::move(sheets)),
      rules_(BuildRuleTable()),
      random_(options_.seed),
      pool_(options_.db_path, options_.db) {
  settings_.hash_cost = options_.hash_cost;
  if (!options_.now) options_.now = SystemNow;
  if (options_.log_key.empty()) {
    randombytes_buf(log_key_.data(), log_key_.size());
  } else {
    crypto_generichash(log_key_.data(), log_key_.size(),
                       reinterpret_cast<const unsigned char*>(options_.log_key.data()),
                       options_.log_key.size(), nullptr, 0);
  }
}

std::string GameServer::DeviceTag(std::string_view udid) const {
  unsigned char out[8];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(udid.data()), udid.size(),
                     log_key_.data(), log_key_.size());
  char hex[2 * sizeof out + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

std::string CleanBulletinText(std::string_view text, size_t max_bytes) {
  // Control characters (C0 but the line break, DEL, and the C1 range) go: the
  // texts are shown as rich text, where they could only disturb the layout.
  std::string out;
  out.reserve(std::min(text.size(), max_bytes));
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7f) continue;
    if (c == 0xc2 && i + 1 < text.size()) {
      unsigned char next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        ++i;
        continue;
      }
    }
    out.push_back(char(c));
  }
  if (out.size() > max_bytes) {
    // Cut before the character the limit falls into, never inside it.
    size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

HttpReply GameServer::Bulletins() {
  json::Array list;
  try {
    StorePool::Lease lease = pool_.Borrow();
    // The newest notices, oldest first.
    Statement st = (*lease).Prepare(
        "SELECT date, title, content FROM (SELECT id, date, title, content FROM bulletins ORDER BY id DESC "
        "LIMIT ?) ORDER BY id");
    st.Bind(1, int64_t(kMaxBulletins));
    while (st.Step()) {
      list.push_back(json::Object{{"date", CleanBulletinText(st.Text(0), kMaxBulletinDateBytes)},
                                  {"title", CleanBulletinText(st.Text(1), kMaxBulletinTitleBytes)},
                                  {"content", CleanBulletinText(st.Text(2), kMaxBulletinContentBytes)}});
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("request getbulletin failed in the store: ") + e.what());
  }
  Log::Info("request getbulletin code=200");
  json::Object o{{"bulletins", std::move(list)}, {"error_Code", 200}, {"error_Msg", ""}};
  return {200, json::Write(json::Value(std::move(o)))};
}

HttpReply GameServer::Handle(std::string_view gateway, std::string_view body,
                             std::optional<std::string_view> client_clock,
                             std::optional<std::string_view> client_zone) {
  if (gateway == kBulletinGateway) return Bulletins();
  std::string ctrl_for_log = "-", udid_for_log = "-";
  RuleReply reply;
  try {
    reply = CheckAndRun(gateway, body, client_clock, client_zone, ctrl_for_log, udid_for_log);
  } catch (const std::exception& e) {
    // Out of memory and the like: still a reply the client can read.
    Log::Error(std::string("request failed: ") + e.what());
    reply = Fail(code::kInternal, "internal error");
  }
  // The device id is the account's login credential: the log shows a keyed
  // hash of it, enough to follow one device through the log.
  Log::Info("request ctrl=" + ctrl_for_log + " device=" + udid_for_log + " code=" + reply.code);
  return {200, WriteReply(reply)};
}

RuleReply GameServer::CheckAndRun(std::string_view gateway, std::string_view body,
                                  std::optional<std::string_view> client_clock,
                                  std::optional<std::string_view> client_zone, std::string& ctrl_for_log,
                                  std::string& udid_for_log) {
  if (body.size() > kMaxFormBytes) return Fail(code::kTooLarge, "form larger than 64 KiB");
  ParsedForm form = ParseForm(body);
  if (form.error == FormError::NotUtf8) return Fail(code::kNotUtf8, form.detail);
  if (!form.ok()) return Fail(code::kBadForm, form.detail);
  auto ctrl = form.Get("ctrl");
  if (ctrl) ctrl_for_log = LogSafe(*ctrl);
  auto udid = form.Get("udid");
  if (udid && ValidUdid(*udid)) udid_for_log = DeviceTag(*udid);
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
  std::optional<int64_t> client_now;
  if (options_.test_clock && client_clock) {
    client_now = ParseClock(*client_clock);
    if (!client_now) return Fail(code::kBadForm, std::string(kClientClockHeader) + " must be whole seconds");
  }
  std::optional<int64_t> client_offset;
  if (client_zone) {
    client_offset = ParseUtcOffset(*client_zone);
    if (!client_offset) {
      return Fail(code::kBadForm, std::string(kClientZoneHeader) + " must be whole seconds from " +
                                      std::to_string(kMinUtcOffset) + " to " + std::to_string(kMaxUtcOffset));
    }
  }
  const Rule* rule = rules_.Find(*ctrl);
  if (!rule) return Fail(code::kNotImplemented, "not implemented here yet");
  return Dispatch(form, *ctrl, *udid, *rule, client_now, client_offset);
}

RuleReply GameServer::Dispatch(const ParsedForm& form, std::string_view ctrl, std::string_view udid,
                               const Rule& rule, std::optional<int64_t> client_now,
                               std::optional<int64_t> client_offset) {
  Random random = Random::ForRequest(random_);
  for (int attempt = 0;; ++attempt) {
    // A try run again draws what the one before it drew.
    random.Rewind();
    try {
      StorePool::Lease lease = pool_.Borrow();
      Database& db = *lease;
      // The first try reads without the write lock, so requests that only
      // read run side by side; a try that found the store busy is retried
      // holding the lock from the start.
      Transaction tx(db, attempt == 0 ? Transaction::Mode::Deferred : Transaction::Mode::Immediate);
      int64_t now = client_now ? *client_now : options_.now();
      std::optional<Player> player = FindPlayerByUdid(db, udid);
      bool changed = false;
      if (player && client_now) {
        // A client clock behind the player's own (a new run of a script)
        // is carried forward by the difference from then on. It is kept at
        // once: it is the only time source a request may bring.
        now += player->clock_skew;
        if (now < player->clock_at) {
          player->clock_skew += player->clock_at - now;
          now = player->clock_at;
          changed = true;
        }
        changed = now != player->clock_at || changed;
        player->clock_at = now;
      } else if (player) {
        now = std::max(now, player->clock_at);
        player->clock_at = now;
      }
      if (player && client_offset && *client_offset != player->utc_offset) {
        player->utc_offset = *client_offset;
        changed = true;
      }
      RuleContext ctx{form, ctrl, udid, db, sheets_, settings_, now, random, std::move(player), changed};
      if (!ctx.player && rule.needs_profile) return Fail(code::kNoProfile, "no profile for this device");
      if (ctx.player) {
        AdvanceContext adv{db, sheets_, *ctx.player, now, random};
        if (rules_.Advance(adv)) ctx.player_changed = true;
      }
      RuleReply reply = rule.fn(ctx);
      if (ctx.player && ctx.player_changed) {
        ctx.player->updated_at = now;
        SavePlayer(db, *ctx.player);
      }
      tx.Commit();
      return reply;
    } catch (const DbError& e) {
      if (e.Busy() && attempt < kBusyRetries) continue;
      Log::Error(std::string("request ctrl=") + LogSafe(ctrl) + " failed in the store: " + e.what());
      return Fail(code::kInternal, "internal error; nothing was changed");
    } catch (const std::exception& e) {
      Log::Error(std::string("request ctrl=") + LogSafe(ctrl) + " failed in the store: " + e.what());
      return Fail(code::kInternal, "internal error; nothing was changed");
    }
  }
}

}  // namespace lantern::server
