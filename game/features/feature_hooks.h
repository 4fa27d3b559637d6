// What the pot and the bird ask of the flow controller, which sits above
// them: it sets these when it starts and clears them when it goes. Unset,
// the flow controller is absent and no request is sent.
#pragma once

#include <functional>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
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
  // The same for a request whose reply belongs to `owner`: the request runs on
  // the flow controller and may outlive the main scene, and a reply that
  // comes after its owner has gone is dropped.
  static void SendFor(lantern::Component* owner, PacketA p) {
    lantern::Ref<lantern::Component> alive(owner);
    p.callback = [alive, reply = std::move(p.callback)](const std::string& body) {
      if (alive && reply) reply(body);
    };
    Send(std::move(p));
  }
  static void ClearAll() {
    SendToSever = nullptr;
    InitEnergyTimer = nullptr;
  }
};
