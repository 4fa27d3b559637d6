/*
 * Carries the request sequence's form posts over the engine's HTTP client. Installing ties one
 * client to four process-wide hooks: a pump in the Early phase, PostHttpImpl, the bulletin's
 * poster and the driver's idle test. A post then goes through PostThrough, which encodes and sends
 * it, and comes back as a ClientPost that its holder polls until done. The hooks keep only a
 * reference to the client, so it must outlive them or be replaced by another install.
 */
#include "game/net/game_http.h"

#include "engine/loop/driver.h"
#include "engine/loop/engine.h"
#include "game/base/define.h"
#include "game/net/panel_bulletin.h"
#include "game/net/post_http.h"

namespace Game {

namespace {

namespace http = lantern::http;

// Maps by name, not by casting, so the two enums may order their values differently. A value
// outside the five cases ends as ConnectionError, a failure, and not as InProgress.
HttpResult FromPlatform(http::Result r) {
  switch (r) {
    case http::Result::InProgress: return HttpResult::InProgress;
    case http::Result::Success: return HttpResult::Success;
    case http::Result::ProtocolError: return HttpResult::ProtocolError;
    case http::Result::ConnectionError: return HttpResult::ConnectionError;
    case http::Result::DataProcessingError: return HttpResult::DataProcessingError;
  }
  return HttpResult::ConnectionError;
}

class ClientPost final : public HttpPost {
 public:
  explicit ClientPost(http::ExchangePtr ex) : ex_(std::move(ex)) {}
  bool done() const override { return ex_->done(); }
  HttpResult result() const override { return FromPlatform(ex_->result()); }
  std::string error() const override { return ex_->error(); }
  const std::string& body() const override { return ex_->text(); }
  void Abort() override { ex_->Abort(); }

 private:
  http::ExchangePtr ex_;
};

}  // namespace

http::HttpClient& Http() {
  // Built on the first call and kept for the rest of the process, so references held by the hooks
  // stay good.
  static http::HttpClient client;
  return client;
}

HttpPoster PostThrough(http::HttpClient& client) {
  return [&client](const std::string& url, const PacketA::Form& fields,
                   const std::vector<std::string>& headers) {
    http::Form form;
    for (const auto& [name, value] : fields) form.Add(name, value);
    http::Request r;
    r.method = http::Request::Method::Post;
    r.url = url;
    r.body = form.Encode();
    r.headers = headers;
    r.max_bytes = Define::Project::maxReplyBytes;
    return std::make_shared<ClientPost>(client.Send(std::move(r)));
  };
}

void InstallHttpTransport() {
  InstallHttpTransport(Http());
}

void InstallHttpTransport(http::HttpClient& client) {
  static lantern::Subscription pump;  // installing again replaces the hook
  pump = lantern::Engine::Get().AddHook(lantern::Phase::Early, [&client] { client.Pump(); });
  PostHttpImpl = [&client](PacketA packet) { return PostHttpWith(std::move(packet), PostThrough(client)); };
  SysBulletin::poster = PostThrough(client);
  // Idle means that no exchange of this client is in flight.
  lantern::Driver::idle = [&client] { return client.InFlight() == 0; };
}

}  // namespace Game
