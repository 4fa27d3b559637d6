// GET requests of the patcher (the version file and bundles): a fetch in
// flight that a sequence watches until it is done. The game installs the
// engine's HTTP client behind it at start-up; tests install a double.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/sequence/task.h"

namespace lantern::http {
class HttpClient;
}

namespace Game {

class HttpFetch {
 public:
  virtual ~HttpFetch() = default;
  virtual bool done() const = 0;
  // True when the whole body arrived without an HTTP error status.
  virtual bool ok() const = 0;
  // The platform's text for a failure; empty on success.
  virtual std::string error() const = 0;
  virtual const std::string& body() const = 0;
  // Gives the fetch up; nothing more arrives.
  virtual void Abort() = 0;
};

// How one GET takes its body in.
struct GetOptions {
  // Largest body taken in; a bigger one fails the fetch.
  uint64_t max_bytes = 0;
  // When set, the body is streamed into this file (written whole or not at
  // all) instead of memory, and body() stays empty.
  std::string to_file;
};

// Starts a GET of `url`. Never returns null.
using HttpGetter =
    std::function<std::shared_ptr<HttpFetch>(const std::string& url, const GetOptions& options)>;
inline HttpGetter HttpGetImpl;

// The outcome of one awaited GET.
struct GetResult {
  bool ok = false;
  std::string body;
  std::string error;
};

// Runs one GET to its end. Without an installed getter it fails at once. A
// sequence stopped while waiting gives its fetch up.
lantern::Task HttpGet(std::string url, GetResult* out, GetOptions options);

// Makes HttpGet fetch through `client`, which the caller pumps each frame.
void InstallHttpGet(lantern::http::HttpClient& client);
// Makes HttpGet fetch through the game's HTTP client (Game::Http(), pumped
// once a frame by the request transport). Called at start-up, after
// InstallHttpTransport.
void InstallHttpGet();

}  // namespace Game
