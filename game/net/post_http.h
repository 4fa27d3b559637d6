// The request sequence: posts a request's form to the game server, keeps the
// reply's rnd_code and hands the body to the request's handler; failures
// become a tip (or the way back to login) and release the sender's hold on
// the loading cover. `Game` is a namespace so that its parts (HTTP, content,
// sheets) can live in their own files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/sequence/task.h"
#include "engine/time/clock.h"
#include "game/net/http_transport.h"
#include "game/net/packet.h"

namespace Game {

// Performs one exchange. InstallHttpTransport puts the engine's HTTP client
// here at start-up; tests install a double.
inline std::function<lantern::Task(PacketA)> PostHttpImpl;
// Told when the server answered with an HTTP error status; the flow
// controller registers it while it lives.
inline std::function<void()> FailedToConnect;

// Any number may be in flight; each waits for its own reply, so replies are
// handled in the order they arrive (those completed in the same frame in the
// order their requests were sent).
lantern::Task PostHttp(PacketA packet);

// The exchange of one request over `post`: what the installed transport runs.
lantern::Task PostHttpWith(PacketA packet, HttpPoster post);

// A client on the virtual clock sends its time (whole seconds since the
// epoch) in this header with every request, so a server started with
// --test-clock moves with the script's `advance`. Never sent otherwise.
inline constexpr const char* kVirtualClockHeader = "X-Lantern-Clock";

// Every request tells the server the device's time zone in this header: the
// seconds local time is ahead of universal time, so the player's days (the
// daily gift, the free draw, daily limits) turn at local midnight.
inline constexpr const char* kUtcOffsetHeader = "X-Lantern-Utc-Offset";
// That offset at a moment (daylight saving included).
long UtcOffsetSeconds(lantern::WallTime at);

// The header lines of every request.
std::vector<std::string> RequestHeaders();

// The text of the data processing failure for a reply that is not a JSON object.
inline constexpr const char* kReplyNotAnObject = "The reply is not a JSON object";

}  // namespace Game
