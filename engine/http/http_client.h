// HTTP exchanges on libcurl's multi interface. Nothing blocks: the main loop
// calls HttpClient::Pump() once a frame, which moves every transfer along and
// finishes the ones that are complete. Each request returns an HttpExchange,
// shared by the caller and the client, that a sequence can poll (done()) or
// that calls a completion callback from inside Pump.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/form.h"

namespace lantern::http {

enum class Result {
  InProgress,
  Success,              // an answer without an HTTP error status
  ProtocolError,        // the server answered with a status of 400 or more
  ConnectionError,      // no answer: refused, unreachable, timed out, cut off, aborted
  DataProcessingError,  // the answer could not be taken in (e.g. the file could not be written)
};

// "Success", "ProtocolError", "ConnectionError", "DataProcessingError", "InProgress".
std::string_view ResultName(Result r);

// Platform defaults for every transfer.
struct Options {
  long connect_timeout_ms = 10000;
  long stall_seconds = 30;  // give up when under 1 byte/s for this long
  long max_redirects = 10;
  // Connections kept open per host; further requests wait inside curl for a
  // free one (bursts of connects overflow small listen backlogs otherwise).
  long max_host_connections = 6;
  // A kept-alive connection idle for more than this many whole seconds (so
  // up to one second more) is closed instead of reused. It stays well below
  // the idle time after which lantern-server closes kept-alive connections
  // (kKeepAliveSeconds, 5 s in server/http_front.h): a request sent just as
  // the server closes the connection may or may not have reached it, and
  // after a long frame on a loaded machine the two clocks are seconds apart.
  long max_reuse_idle_seconds = 2;
  // Largest body an exchange takes in, in memory or on disk; a bigger reply
  // fails as a data processing error. A request may set its own limit.
  uint64_t max_body_bytes = uint64_t{4} << 20;
};

// The text of an exchange whose reply exceeded `limit` bytes.
std::string TooLargeText(uint64_t limit);

class HttpExchange {
 public:
  bool done() const { return done_; }
  Result result() const { return result_; }
  std::string_view result_name() const { return ResultName(result_); }
  // The curl message for a transfer failure, the status line ("HTTP/1.1 404
  // Not Found") for an HTTP error status, empty on success.
  const std::string& error() const { return error_; }
  long status() const { return status_; }
  // The response body (empty for downloads to a file).
  const std::string& text() const { return body_; }
  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
  }
  const std::string& url() const { return url_; }
  // Share of the body received, 0..1 (0 while the length is unknown, 1 when done).
  double progress() const { return progress_; }
  bool aborted() const { return aborted_; }

  // Ends the exchange now: done() turns true, the callback is not called, and
  // the transfer is dropped at the next Pump.
  void Abort();

 private:
  friend class HttpClient;
  friend struct Transfer;
  void Finish(Result r, std::string error);

  bool done_ = false;
  bool aborted_ = false;
  Result result_ = Result::InProgress;
  std::string error_;
  long status_ = 0;
  std::string body_;
  std::string url_;
  double progress_ = 0;
};

using ExchangePtr = std::shared_ptr<HttpExchange>;
using Callback = std::function<void(HttpExchange&)>;

struct Request {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::string body;                  // POST body
  std::vector<std::string> headers;  // "Name: value"
  // When set, the body goes to this file instead of memory: into a temporary
  // file beside it, renamed into place only once complete.
  std::string download_path;
  // Largest body taken in; 0 keeps the client's default (Options). The
  // limit holds for downloads too, which are never held in memory.
  uint64_t max_bytes = 0;
  // When the owner is gone the transfer is aborted at the next Pump and the
  // callback is not called. An empty owner means none.
  std::weak_ptr<void> owner;
  Callback on_done;  // called inside Pump, once, unless aborted
};

class HttpClient {
 public:
  explicit HttpClient(Options defaults = {});
  ~HttpClient();  // aborts every transfer still in flight
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  ExchangePtr Send(Request request);
  // POST of a URL-encoded form; "Content-Type: application/x-www-form-urlencoded"
  // is added unless `headers` has a Content-Type.
  ExchangePtr PostForm(std::string url, const Form& form, std::vector<std::string> headers = {},
                       Callback on_done = {}, std::weak_ptr<void> owner = {});
  // GET into memory; read the result as text() or bytes().
  ExchangePtr Get(std::string url, Callback on_done = {}, std::weak_ptr<void> owner = {});
  // GET into a file (big downloads); progress() tells how far it is.
  ExchangePtr Download(std::string url, std::string path, Callback on_done = {},
                       std::weak_ptr<void> owner = {});

  // Moves every transfer along without blocking, finishes the complete ones
  // and runs their callbacks.
  void Pump();
  // Waits up to `max_ms` for network activity, then pumps (tests and tools).
  void Wait(int max_ms);
  size_t InFlight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lantern::http
