// What the lottery, the witch shop, the packs and the energy popup share:
// texts and tips, requests sent with a hold on the loading cover, and the
// guard that lets one purchase of a kind be under way at a time.
//
// A request runs on the popup manager, which outlives the scenes, and its
// reply reaches the screen that sent it only while that screen lives; when
// the screen is gone the hold is released for it, so the cover never stays.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log/log.h"
#include "engine/scene/ref.h"
#include "game/base/packet_define.h"
#include "game/net/packet.h"

namespace ShopFlow {

std::string Text(int key);
void Tip(const std::string& text);
void TipByID(int key);
// One hold more or less on the loading cover.
void Hold(bool on);
// Raises a hold and starts the exchange; the reply's handler lowers it.
// False (nothing sent, no hold) without a popup manager to run it.
bool Send(PacketA packet);

// A reply handler bound to `owner` for as long as it lives.
template <class T>
Packet::Callback Bind(T* owner, void (T::*handler)(const std::string&)) {
  lantern::Ref<T> ref(owner);
  return [ref, handler](const std::string& body) {
    if (T* o = ref.get()) {
      (o->*handler)(body);
    } else {
      Hold(false);
    }
  };
}

class InFlight;

// The start of every reply handler here: the log line, the sender's hold
// released, its guard ended and the record decoded. On a refusal the tip
// `fail(code)` is shown and there is none.
template <class T>
std::optional<T> Receive(std::string_view name, const std::string& body, InFlight* guard,
                         const std::function<std::string(const std::string& code)>& fail);
template <class T>
std::optional<T> Receive(std::string_view name, const std::string& body, InFlight* guard,
                         std::string prefix) {
  return Receive<T>(name, body, guard, [&prefix](const std::string& code) { return prefix + code; });
}

// The guard of one kind of purchase: Begin is false while one is under way
// (the tap is logged and dropped), End when its reply came.
class InFlight {
 public:
  bool Begin(std::string_view what) {
    if (busy_) {
      lantern::Log::Info(std::string("Ignored ") + std::string(what) + ": the last one is still under way");
      return false;
    }
    busy_ = true;
    return true;
  }
  void End() { busy_ = false; }
  bool busy() const { return busy_; }

 private:
  bool busy_ = false;
};

template <class T>
std::optional<T> Receive(std::string_view name, const std::string& body, InFlight* guard,
                         const std::function<std::string(const std::string& code)>& fail) {
  lantern::Log::Info(std::string(name));
  Hold(false);
  if (guard) guard->End();
  T m = PacketDefine::Decode<T>(body);
  if (!m.ok()) {
    Tip(fail(m.error_code));
    return std::nullopt;
  }
  return m;
}

// Gray of what cannot be used now.
inline constexpr lantern::Color kGray{0.55f, 0.55f, 0.55f, 1};

}  // namespace ShopFlow
