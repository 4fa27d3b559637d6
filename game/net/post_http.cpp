#include "game/net/post_http.h"

#include "engine/log/log.h"

namespace Game {

lantern::Task PostHttp(PacketA packet) {
  if (!PostHttpImpl) {
    lantern::Log::Error("No transport for gateway " + packet.gateway);
    co_return;
  }
  co_await PostHttpImpl(std::move(packet));
}

}  // namespace Game
