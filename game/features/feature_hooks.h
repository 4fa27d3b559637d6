// What the features ask of the flow controller, which sits above them: it
// sets these when it starts and clears them when it goes. Unset, the flow
// controller is absent and no request is sent.
#pragma once

#include <functional>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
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
  // The same for a request whose reply belongs to `owner`: the request runs on
  // the flow controller and may outlive the main scene, and a reply that
  // comes after its owner has gone is dropped.
  static lantern::SequenceHandle SendFor(lantern::Component* owner, PacketA p) {
    lantern::Ref<lantern::Component> alive(owner);
    p.callback = [alive, reply = std::move(p.callback)](const std::string& body) {
      if (alive && reply) reply(body);
    };
    return Send(std::move(p));
  }
  static void ClearAll() {
    SendToSever = nullptr;
    InitEnergyTimer = nullptr;
    InitSixGiftTimer = nullptr;
  }
};
