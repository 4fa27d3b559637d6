// What the features ask of the flow controller, which sits above them: it
// sets these when it starts and clears them when it goes. Unset, the flow
// controller is absent and no request is sent.
#pragma once

#include <functional>

#include "engine/sequence/task.h"
#include "game/net/packet.h"

struct FeatureHooks {
  // Sends a request on the flow controller's sequences, which outlive the
  // scenes; the handle tells whether its exchange is still under way.
  static inline std::function<lantern::SequenceHandle(PacketA)> SendToSever;
  // Re-anchors energy regeneration so the current period ends `sec` from now.
  static inline std::function<void(double sec)> InitEnergyTimer;
  // Restarts the gift box countdown with the server's seconds to the next free opening.
  static inline std::function<void(double sec)> InitSixGiftTimer;

  static bool FlowExists() { return bool(SendToSever); }
  static lantern::SequenceHandle Send(PacketA p) {
    return SendToSever ? SendToSever(std::move(p)) : lantern::SequenceHandle();
  }
  static void ClearAll() {
    SendToSever = nullptr;
    InitEnergyTimer = nullptr;
    InitSixGiftTimer = nullptr;
  }
};
