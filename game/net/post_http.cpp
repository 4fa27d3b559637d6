#include "game/net/post_http.h"

#include <chrono>
#include <ctime>
#include <optional>

#include "engine/device/url_opener.h"
#include "engine/json/record.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "game/base/define.h"
#include "game/base/system_data.h"
#include "game/ui/ui_popup_mgr.h"

using lantern::Log;

namespace Game {

namespace {

// The head every reply starts with, as far as the pipeline reads it.
struct ReplyHead {
  std::string error_code;
  int32_t rnd_code = 0;
};
LANTERN_JSON_FIELDS(ReplyHead, error_code, rnd_code)

// None when the body is not a JSON object. A missing or null key keeps its
// default, a numeric code reads as its text.
std::optional<ReplyHead> ReadHead(const std::string& body) {
  auto r = lantern::json::Decode<ReplyHead>(body);
  if (!r.ok) return std::nullopt;
  return std::move(r.value);
}

void ReleaseHold() {
  if (auto* popups = UIPopupMgr::instance) popups->ActiveLoading(false);
}

// Keeps an exchange for as long as the sequence lives; a sequence that is
// abandoned before the reply came (its owner destroyed or stopped) gives the
// exchange up, so the transfer is dropped and nothing touches the request.
struct ExchangeGuard {
  std::shared_ptr<HttpPost> post;
  ~ExchangeGuard() {
    if (post && !post->done()) post->Abort();
  }
};

// A failure that leaves the game in its scene: the error text as a tip.
void ReportFailure(const char* name, const std::string& error) {
  if (auto* popups = UIPopupMgr::instance) popups->PopTip(error);
  Log::Info(std::string("Result: ") + name + " Error: " + error);
  ReleaseHold();
}

// The server refuses this client version: once the tip is closed, the store
// page opens and the sender's hold is released. The handler is never called.
void DemandUpdate() {
  auto* popups = UIPopupMgr::instance;
  if (!popups) return;
  popups->PopTipByID(9000133, [] {
    lantern::device::OpenUrl(Define::Project::storeAddress);
    ReleaseHold();
  });
}

}  // namespace

const char* HttpResultName(HttpResult r) {
  switch (r) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::DataProcessingError: return "DataProcessingError";
  }
  return "InProgress";
}

lantern::Task PostHttp(PacketA packet) {
  if (!PostHttpImpl) {
    Log::Error("No transport for gateway " + packet.gateway);
    co_return;
  }
  co_await PostHttpImpl(std::move(packet));
}

long UtcOffsetSeconds(lantern::WallTime at) {
  std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

std::vector<std::string> RequestHeaders() {
  std::vector<std::string> headers{"Content-Type: application/x-www-form-urlencoded"};
  const lantern::Clock& clock = lantern::Clock::Get();
  headers.push_back(std::string(kUtcOffsetHeader) + ": " + std::to_string(UtcOffsetSeconds(clock.Now())));
  if (clock.IsVirtual()) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clock.Now().time_since_epoch()).count();
    headers.push_back(std::string(kVirtualClockHeader) + ": " + std::to_string(seconds));
  }
  return headers;
}

lantern::Task PostHttpWith(PacketA packet, HttpPoster post) {
  const std::string url = Define::Project::server + packet.gateway;
  ExchangeGuard ex{post(url, packet.form, RequestHeaders())};
  if (!ex.post) {
    ReportFailure(HttpResultName(HttpResult::ConnectionError), "The request could not be started");
    co_return;
  }
  co_await lantern::WaitUntil([p = ex.post.get()] { return p->done(); });

  const HttpResult result = ex.post->result();
  if (result == HttpResult::Success) {
    const std::string& body = ex.post->body();
    Log::Info("Form upload complete! DownloadHandler: " + lantern::LogExcerpt(body));
    auto head = ReadHead(body);
    if (!head) {
      // Nothing can read such a reply: treat it as a failed exchange so the
      // sender's hold does not stay taken.
      ReportFailure(HttpResultName(HttpResult::DataProcessingError), kReplyNotAnObject);
      co_return;
    }
    SystemData::Rnd_Code = head->rnd_code;
    if (head->error_code == "Please update APP") {
      DemandUpdate();
      co_return;
    }
    if (packet.callback) packet.callback(body);
  } else if (result == HttpResult::ProtocolError) {
    Log::Info(std::string("Result: ") + HttpResultName(result) + " Error: " + ex.post->error());
    if (Game::FailedToConnect) Game::FailedToConnect();
    ReleaseHold();
  } else {
    ReportFailure(HttpResultName(result), ex.post->error());
  }
}

}  // namespace Game
