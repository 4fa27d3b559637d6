// Multicast events, and subscriptions that end with the life of what listens.
//
//   Event<int> changed;
//   changed.Add(this, [this](int v) { Show(v); });    // in a component: goes when it dies
//   Event<int>::Token t = changed.Add([](int) {});    // unbound: stays until Remove(t)
//   changed.Remove(t);
//   changed.Invoke(3);
//
//   Subscription hook = Engine::Get().AddHook(Phase::Late, [this] { Step(); });
//   Engine::Get().AddHook(this, Phase::Late, [this] { Step(); });  // bound to a component
//
// Rules:
// - `Add(owner, fn)` records the listener in `owner->subscriptions()` (every
//   Component has a `Subscriptions`; a plain class or a test may hold one and
//   pass it). The component's teardown at the end of the frame it is
//   destroyed in drops them all; `Remove(token)` drops one earlier (a listener
//   added in OnEnable and removed in OnDisable).
// - A `Subscription` is a handle to one listener (engine hooks are handed out
//   as these): destroying or `Reset()`ing it removes the listener. It is
//   move-only, and safe to keep past the event's own death.
// - Raising calls the listeners present when it began, in the order they were
//   added; one removed meanwhile is not called, one added meanwhile waits for
//   the next raise. Raising allocates nothing.
// - An event cannot be copied: its listeners belong to the one instance.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lantern {

namespace detail {
// What a subscription needs of an event, whatever its arguments.
class ListenerList {
 public:
  virtual ~ListenerList() = default;
  virtual void Remove(uint64_t token) = 0;
  virtual bool Has(uint64_t token) const = 0;
};
}  // namespace detail

class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::ListenerList> list, uint64_t token)
      : list_(std::move(list)), token_(token) {}
  Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), token_(std::exchange(o.token_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      list_ = std::move(o.list_);
      token_ = std::exchange(o.token_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Removes the listener now (nothing when it is gone already).
  void Reset() {
    if (auto l = list_.lock(); l && token_) l->Remove(token_);
    list_.reset();
    token_ = 0;
  }
  // Whether the listener is still registered.
  bool active() const {
    auto l = list_.lock();
    return l && token_ && l->Has(token_);
  }
  uint64_t token() const { return token_; }

 private:
  std::weak_ptr<detail::ListenerList> list_;
  uint64_t token_ = 0;
};

// The subscriptions of one listener (a component): cleared together.
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;

  void Add(Subscription s) {
    // Entries removed by token meanwhile are forgotten here, so a listener
    // added and removed over and over does not grow the list.
    std::erase_if(items_, [](const Subscription& x) { return !x.active(); });
    items_.push_back(std::move(s));
  }
  void Clear() {
    auto items = std::move(items_);
    items_.clear();
    items.clear();  // each removes its listener
  }
  // Listeners still registered through this list.
  size_t Count() const {
    return size_t(
        std::count_if(items_.begin(), items_.end(), [](const Subscription& x) { return x.active(); }));
  }
  bool empty() const { return Count() == 0; }

 private:
  std::vector<Subscription> items_;
};

template <class Owner>
concept SubscriptionOwner = requires(Owner* o) {
  { o->subscriptions() } -> std::same_as<Subscriptions&>;
};

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  using Token = uint64_t;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // An unbound listener: it stays until Remove(token) or the event dies.
  Token Add(Fn fn) {
    core_->listeners.push_back(std::make_unique<Listener>(Listener{++core_->next, std::move(fn), true}));
    return core_->next;
  }
  // A listener that goes with `subs` (cleared, or its owner torn down).
  Token Add(Subscriptions& subs, Fn fn) {
    Token t = Add(std::move(fn));
    subs.Add(Subscription(core_, t));
    return t;
  }
  // A listener that goes with `owner` (a component: when it is destroyed).
  template <SubscriptionOwner Owner>
  Token Add(Owner* owner, Fn fn) {
    return Add(owner->subscriptions(), std::move(fn));
  }
  // The same, handed out as a handle that removes the listener when it dies.
  [[nodiscard]] Subscription Subscribe(Fn fn) { return Subscription(core_, Add(std::move(fn))); }

  void Remove(Token token) { core_->Remove(token); }
  void Clear() {
    for (auto& l : core_->listeners) l->alive = false;
    core_->dirty = true;
    core_->Compact();
  }
  size_t Count() const {
    return size_t(
        std::count_if(core_->listeners.begin(), core_->listeners.end(), [](auto& l) { return l->alive; }));
  }
  bool Has(Token token) const { return core_->Has(token); }

  void Invoke(Args... args) const {
    auto core = core_;  // a listener may destroy the event's owner
    struct Depth {
      Core& c;
      explicit Depth(Core& c) : c(c) { ++c.depth; }
      ~Depth() {
        --c.depth;
        c.Compact();
      }
    } depth(*core);
    const size_t n = core->listeners.size();
    for (size_t i = 0; i < n; ++i) {
      Listener* l = core->listeners[i].get();  // stays put while raising: removal waits
      if (l->alive && l->fn) l->fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Listener {
    Token token;
    Fn fn;
    bool alive;
  };
  struct Core : detail::ListenerList {
    std::vector<std::unique_ptr<Listener>> listeners;
    Token next = 0;
    int depth = 0;
    bool dirty = false;
    void Remove(uint64_t token) override {
      for (auto& l : listeners) {
        if (l->token == token && l->alive) {
          l->alive = false;
          dirty = true;
        }
      }
      Compact();
    }
    bool Has(uint64_t token) const override {
      return std::any_of(listeners.begin(), listeners.end(),
                         [&](auto& l) { return l->token == token && l->alive; });
    }
    // Listeners are freed only when no raise is walking them.
    void Compact() {
      if (depth > 0 || !dirty) return;
      std::erase_if(listeners, [](auto& l) { return !l->alive; });
      dirty = false;
    }
  };
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace lantern
