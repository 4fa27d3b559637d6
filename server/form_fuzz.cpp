// Fuzzes the game server's handling of posted forms: the first line of the
// input is the gateway, the rest the body. Every input must give a JSON object.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/json/value.h"
#include "engine/log/log.h"
#include "server/config.h"
#include "server/game_server.h"

namespace {

lantern::server::GameServer& Server() {
  static std::unique_ptr<lantern::server::GameServer> server = [] {
    lantern::Log::SetStderr(false);
    lantern::server::GameServerOptions opts;
    opts.db_path = ":memory:";
    opts.cert_code = std::string(lantern::server::kDefaultCertCode);
    opts.hash_cost = lantern::server::HashCost::Minimal;
    opts.now = [] { return int64_t{1800000000}; };
    std::string error;
    auto s = lantern::server::GameServer::Create(opts, &error);
    if (!s) std::abort();
    return s;
  }();
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nl = input.find('\n');
  std::string_view gateway = nl == std::string_view::npos ? input : input.substr(0, nl);
  std::string_view body = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
  lantern::server::HttpReply reply = Server().Handle(gateway, body);
  auto parsed = lantern::json::Parse(reply.body);
  if (reply.status != 200 || !parsed.ok() || !parsed.value->IsObject()) std::abort();
  lantern::Log::ClearHistory();
  return 0;
}
