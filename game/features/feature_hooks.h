// What the pot and the bird ask of the flow controller, which sits above
// them: it sets these when it starts and clears them when it goes. Unset,
// the flow controller is absent and no request is sent.
#pragma once

#include <functional>

#include "game/net/packet.h"

struct FeatureHooks {
  // Sends a request on the flow controller's sequences.
  static inline std::function<void(PacketA)> SendToSever;
  // Re-anchors energy regeneration so the current period ends `sec` from now.
  static inline std::function<void(double sec)> InitEnergyTimer;

  static bool FlowExists() { return bool(SendToSever); }
  static void Send(PacketA p) {
    if (SendToSever) SendToSever(std::move(p));
  }
  static void ClearAll() {
    SendToSever = nullptr;
    InitEnergyTimer = nullptr;
  }
};
