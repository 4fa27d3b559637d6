// The request sequence: posts a request's form to the game server and hands
// the reply to its handler. `Game` is a namespace so that its parts (HTTP,
// content, sheets) can live in their own files.
#pragma once

#include <functional>

#include "engine/sequence/task.h"
#include "game/net/packet.h"

namespace Game {

// Performs one exchange. The HTTP implementation installs itself here at
// start-up; tests install a double.
inline std::function<lantern::Task(PacketA)> PostHttpImpl;

lantern::Task PostHttp(PacketA packet);

}  // namespace Game
