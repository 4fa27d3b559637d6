#include "game/content/http_get.h"

#include "engine/http/http_client.h"
#include "game/net/game_http.h"

namespace Game {

namespace {

class ClientFetch final : public HttpFetch {
 public:
  explicit ClientFetch(lantern::http::ExchangePtr ex) : ex_(std::move(ex)) {}
  bool done() const override { return ex_->done(); }
  bool ok() const override { return ex_->result() == lantern::http::Result::Success; }
  std::string error() const override {
    return ex_->error().empty() ? std::string(ex_->result_name()) : ex_->error();
  }
  const std::string& body() const override { return ex_->text(); }
  void Abort() override { ex_->Abort(); }

 private:
  lantern::http::ExchangePtr ex_;
};

// Aborts a fetch still in flight when the waiting sequence is torn down.
class AbortUnlessDone {
 public:
  explicit AbortUnlessDone(std::shared_ptr<HttpFetch> f) : fetch(std::move(f)) {}
  AbortUnlessDone(const AbortUnlessDone&) = delete;
  AbortUnlessDone& operator=(const AbortUnlessDone&) = delete;
  ~AbortUnlessDone() {
    if (fetch && !fetch->done()) fetch->Abort();
  }
  std::shared_ptr<HttpFetch> fetch;
};

}  // namespace

lantern::Task HttpGet(std::string url, GetResult* out, GetOptions options) {
  *out = {};
  if (!HttpGetImpl) {
    out->error = "no HTTP client";
    co_return;
  }
  // Built by a constructor call: g++ 12 may destroy a brace-initialised
  // temporary inside a coroutine twice.
  std::shared_ptr<HttpFetch> fetch = HttpGetImpl(url, options);
  AbortUnlessDone guard(fetch);
  // The frame keeps the fetch alive; the condition only looks at it.
  HttpFetch* watched = fetch.get();
  while (!watched->done()) co_await lantern::WaitUntil([watched] { return watched->done(); });
  out->ok = fetch->ok();
  if (out->ok) {
    out->body = fetch->body();
  } else {
    out->error = fetch->error();
  }
}

void InstallHttpGet(lantern::http::HttpClient& client) {
  HttpGetImpl = [&client](const std::string& url, const GetOptions& options) -> std::shared_ptr<HttpFetch> {
    lantern::http::Request r;
    r.url = url;
    r.max_bytes = options.max_bytes;
    r.download_path = options.to_file;
    return std::make_shared<ClientFetch>(client.Send(std::move(r)));
  };
}

void InstallHttpGet() {
  InstallHttpGet(Http());
}

}  // namespace Game
