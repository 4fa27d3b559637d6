// Multicast events: listeners are added with an optional key (the listening
// object) and removed by token or by key. Raising works on a snapshot, so a
// listener may add or remove listeners; one removed during a raise is not called.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lantern {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  using Token = uint64_t;

  Token Add(Fn fn, const void* key = nullptr) {
    auto l = std::make_shared<Listener>(Listener{++next_, key, std::move(fn), true});
    listeners_.push_back(l);
    return l->token;
  }
  void Remove(Token token) {
    Erase([&](const Listener& l) { return l.token == token; });
  }
  void RemoveKey(const void* key) {
    Erase([&](const Listener& l) { return key && l.key == key; });
  }
  void Clear() { Erase([](const Listener&) { return true; }); }
  size_t Count() const { return listeners_.size(); }
  bool HasKey(const void* key) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](auto& l) { return l->key == key; });
  }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& l : snapshot) {
      if (l->alive && l->fn) l->fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Listener {
    Token token;
    const void* key;
    Fn fn;
    bool alive;
  };
  template <class Pred>
  void Erase(Pred pred) {
    for (auto& l : listeners_) {
      if (pred(*l)) l->alive = false;
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](auto& l) { return !l->alive; }),
                     listeners_.end());
  }
  std::vector<std::shared_ptr<Listener>> listeners_;
  Token next_ = 0;
};

}  // namespace lantern
