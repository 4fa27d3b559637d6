// What the request sequence needs of the HTTP layer: start a form post and
// watch it until it is done. The game's transport runs on the engine's HTTP
// client; tests put their own exchanges behind the same two types.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/net/packet.h"

namespace Game {

enum class HttpResult { InProgress, Success, ProtocolError, ConnectionError, DataProcessingError };

// "Success", "ProtocolError", "ConnectionError", "DataProcessingError", "InProgress".
const char* HttpResultName(HttpResult r);

// One form post in flight.
class HttpPost {
 public:
  virtual ~HttpPost() = default;
  virtual bool done() const = 0;
  virtual HttpResult result() const = 0;
  // The platform's text for a failure; empty on success.
  virtual std::string error() const = 0;
  virtual const std::string& body() const = 0;
  // Gives the exchange up: its transfer is dropped and nothing more happens.
  virtual void Abort() = 0;
};

// Starts a POST of `form`, URL-encoded, to `url` with the given header lines
// ("Name: value"). Never returns null.
using HttpPoster = std::function<std::shared_ptr<HttpPost>(const std::string& url, const PacketA::Form& form,
                                                           const std::vector<std::string>& headers)>;

}  // namespace Game
