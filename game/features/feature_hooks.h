// What the features ask of the flow controller, which sits above them: it
// fills these in when it wakes and clears them when it goes, so a feature
// without a controller (a test, a scene alone) finds them empty and does
// nothing.
#pragma once

#include <functional>

#include "engine/sequence/task.h"
#include "game/net/packet.h"

namespace FeatureHooks {

// Sends a request on the flow controller, which outlives the scenes: a reply
// still reaches its handler's guard after the screen that sent it is gone.
inline std::function<lantern::SequenceHandle(PacketA)> SendToSever;
// Restarts the gift box countdown with the server's seconds to the next free opening.
inline std::function<void(double)> InitSixGiftTimer;

}  // namespace FeatureHooks
