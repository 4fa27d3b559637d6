// Requests of the house's controllers: each runs as a sequence of the
// controller that sent it, so a reply that arrives after the controller is
// gone (the scene changed) is never handed to it.
#pragma once

#include <string>
#include <utility>

#include "engine/scene/object.h"
#include "game/net/packet.h"
#include "game/net/post_http.h"

inline void SendFrom(lantern::Component* owner, PacketA p) {
  std::string name = "PostHttp " + p.gateway;
  owner->StartSequence(Game::PostHttp(std::move(p)), std::move(name));
}
