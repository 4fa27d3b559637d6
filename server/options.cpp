/*
 * Turns the argument list into settings for either the server or one admin command.
 * ParseCommandLine fills both sets while it walks the arguments and hands over just the one that
 * was asked for, so a result carries help, an error, admin options or serve options. It opens
 * nothing and prints nothing; the caller acts on the result.
 */
#include "server/options.h"

#include <charconv>
#include <cstdlib>

#include "server/config.h"

namespace lantern::server {

namespace {

// The whole text must be a number: "80x" stops at the x and "" has no digits, so both fail. Port 0
// is allowed and asks for a free port. On failure *out keeps its value.
bool ParsePort(const std::string& s, int* out) {
  int v = -1;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > 65535) return false;
  *out = v;
  return true;
}

}  // namespace

std::string UsageText() {
  return "usage: lantern-server [--host H] [--port P] [--db FILE] [--content DIR] [--cert-code CODE]\n"
         "                      [--patch-port P] [--patch-dir DIR] [--fast-hash] [--test-clock] [--seed N]\n"
         "                      [--log-key-file FILE]\n"
         "       lantern-server admin --db FILE players\n"
         "       lantern-server admin --db FILE set-stage UDID STAGE_ID STATUS\n"
         "       lantern-server admin --db FILE set-item UDID ITEM_ID COUNT\n"
         "       lantern-server admin --db FILE set-player UDID FIELD VALUE\n"
         "       lantern-server admin --db FILE set-timer UDID KIND SECONDS\n"
         "       lantern-server admin --db FILE set-quest UDID STATUS WORK_ID SECONDS\n"
         "       lantern-server admin --db FILE add-bulletin DATE TITLE TEXT\n"
         "       lantern-server admin --db FILE show UDID\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // The word counts as first argument only; after a server flag it is reported as an unknown flag.
  bool admin = !args.empty() && args[0] == "admin";
  ServeOptions serve;
  serve.host = std::string(kDefaultHost);
  serve.port = kDefaultPort;
  serve.patch_port = kDefaultPatchPort;
  serve.db_path = "lantern-server.db";
  serve.cert_code = std::string(kDefaultCertCode);
  // Only the exact value "1" switches this on, and no flag switches it off again.
  if (const char* fast = std::getenv("LANTERN_SERVER_FAST_HASH"); fast && std::string(fast) == "1") {
    serve.fast_hash = true;
  }
  AdminOptions adm;
  bool db_given = false;
  for (size_t i = admin ? 1 : 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "--host --port" makes "--port" the host.
    // It moves the loop's own i, which keeps the value from being read as a flag; a still refers
    // to the flag for the message.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        cl.error = a + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      cl.help = true;
      return cl;
    } else if (a == "--db") {
      if (!value(&v)) return cl;
      // One branch serves both modes, so the path goes into both sets.
      serve.db_path = adm.db_path = v;
      db_given = true;
    } else if (admin) {
      // Only a double dash is refused, so a negative number such as -5 can still be passed as a
      // command's value.
      if (a.rfind("--", 0) == 0) {
        cl.error = "unknown admin flag " + a;
        return cl;
      }
      adm.command.push_back(a);
    } else if (a == "--host") {
      if (!value(&serve.host)) return cl;
    } else if (a == "--port" || a == "--patch-port") {
      if (!value(&v)) return cl;
      if (!ParsePort(v, a == "--port" ? &serve.port : &serve.patch_port)) {
        cl.error = a + " needs a port number from 0 to 65535";
        return cl;
      }
    } else if (a == "--content") {
      if (!value(&serve.content_dir)) return cl;
    } else if (a == "--cert-code") {
      if (!value(&serve.cert_code)) return cl;
      if (serve.cert_code.empty()) {
        cl.error = "--cert-code must not be empty";
        return cl;
      }
    } else if (a == "--patch-dir") {
      if (!value(&serve.patch_dir)) return cl;
    } else if (a == "--fast-hash") {
      serve.fast_hash = true;
    } else if (a == "--test-clock") {
      serve.test_clock = true;
    } else if (a == "--seed") {
      if (!value(&v)) return cl;
      uint64_t seed = 0;
      // Parsing into an unsigned type refuses a minus sign, and a number beyond 64 bits fails
      // instead of wrapping.
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || ec != std::errc() || p != v.data() + v.size()) {
        cl.error = "--seed needs a non-negative integer";
        return cl;
      }
      serve.seed = seed;
    } else if (a == "--log-key-file") {
      if (!value(&serve.log_key_file)) return cl;
    } else {
      cl.error = "unknown flag " + a;
      return cl;
    }
  }
  if (admin) {
    // The default file name is set for the server alone, so an admin command must name its
    // database.
    if (!db_given) {
      cl.error = "admin needs --db FILE";
    } else if (adm.command.empty()) {
      cl.error = "admin needs a command";
    } else {
      cl.admin = std::move(adm);
    }
  } else {
    cl.serve = std::move(serve);
  }
  return cl;
}

}  // namespace lantern::server
