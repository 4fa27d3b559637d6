// What the screens and controllers below the flow controller ask of it (the
// login, the settings, the house, the features): the flow controller sets
// these when it wakes and clears them when it goes. Unset, the flow
// controller is absent: no request is sent and the step is skipped.
#pragma once

#include <functional>
#include <utility>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/sequence/task.h"
#include "game/base/define.h"
#include "game/base/packet_define.h"
#include "game/net/packet.h"

struct FlowHooks {
  // Sends a request on the flow controller's sequences, which outlive the
  // scenes; the handle tells whether its exchange is still under way.
  static inline std::function<lantern::SequenceHandle(PacketA)> SendToSever;
  // The login was taken: the flow loads the player and goes on to the house.
  static inline std::function<void(const PacketDefine::LoginData&)> ReadyLogin;
  // Leaves the house or the story for the login screen.
  static inline std::function<void()> BackToLogin;
  // Re-anchors energy regeneration so the current period ends `sec` from now.
  static inline std::function<void(double sec)> InitEnergyTimer;
  // Restarts the gift box countdown with the server's seconds to the next free opening.
  static inline std::function<void(double sec)> InitSixGiftTimer;
  // Restarts a harvest's countdown with the server's seconds left.
  static inline std::function<void(Define::TickerType, double sec)> InitHarvestTime;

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
    ReadyLogin = nullptr;
    BackToLogin = nullptr;
    InitEnergyTimer = nullptr;
    InitSixGiftTimer = nullptr;
    InitHarvestTime = nullptr;
  }
};
