// The timer service: one-shot tickers due at a wall-clock time and repeating
// loops on a monotonic stopwatch, one of each per ticker key, kept in
// process-wide tables so they survive scene changes. The service object in
// the base scene steps them from the fixed step, at most once a second.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "game/base/define.h"

class SysTicker : public lantern::Component {
 public:
  using TickerHandler = std::function<void(lantern::WallTime)>;
  using LoopHandler = std::function<void()>;

  // The owner of a timer's handlers, held weakly: once the owning component
  // is destroyed its handlers are never called again. A timer registered
  // without an owner (null) always calls its handlers.
  struct Owner {
    Owner() = default;
    Owner(std::nullptr_t) {}
    Owner(lantern::Component* c) : owned(c != nullptr), ref(c) {}
    // False once an owner was given and has been destroyed.
    bool Alive() const { return !owned || ref.get() != nullptr; }
    bool owned = false;
    lantern::Ref<lantern::Component> ref;
  };

  struct Ticker {
    lantern::WallTime dateTime{};
    TickerHandler cbRefresh;  // on every pass while not yet due
    TickerHandler cbFinish;   // once, on the first pass at or after dateTime
    Owner owner;
  };

  struct WatchLoop {
    double timeLoop = 0;
    lantern::Stopwatch timeWatch;  // since the loop was added or last fired
    LoopHandler cbRefresh;
    Owner owner;
  };

  static inline SysTicker* instance = nullptr;
  // Entries are shared so that a pass can tell a timer it began with from a
  // newer one registered under the same key while handlers ran.
  static inline std::map<Define::TickerType, std::shared_ptr<Ticker>> dirTickers;
  static inline std::map<Define::TickerType, std::shared_ptr<WatchLoop>> dirLoops;
  // Loop keys whose removal was requested and is applied at the end of the
  // next pass.
  static inline std::vector<Define::TickerType> listLoopRemove;

  // Time since the last pass; starts when the service starts.
  lantern::Stopwatch watchTicker{false};

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Replaces whatever ticker is held under `type` with one due at `time`
  // (or `sec` seconds from now). Either handler may be empty.
  static void AddTickers(Define::TickerType type, lantern::WallTime time, TickerHandler callbackre,
                         TickerHandler callbackfin, Owner owner = nullptr);
  static void AddTickers(Define::TickerType type, double sec, TickerHandler callbackre,
                         TickerHandler callbackfin, Owner owner = nullptr);
  // Replaces whatever loop is held under `type` with one firing every
  // `loopsec` seconds, the first time one interval from now. A removal of
  // `type` still pending is withdrawn: the fresh loop survives it.
  static void AddLoops(Define::TickerType type, double loopsec, LoopHandler callbackre,
                       Owner owner = nullptr);
  // Asks for the loop under `type` to be removed at the end of the next pass.
  static void RemoveLoops(Define::TickerType type);

  static void TickerFinish(const Ticker& ticker);
  static void TickerRefresh(const Ticker& ticker);
  static void LoopRefresh(const WatchLoop& loop);

  // The two passes, in the order a step runs them.
  static void TickerPass();
  static void LoopPass();

  // The local due time `sec` seconds from now. Server seconds are bounded to
  // about a century either way (a value that is not a number counts as 0), so
  // absurd replies cannot overflow the date-time.
  static lantern::WallTime TimeAfter(double sec);

  // Forgets every timer (tests only: in play the tables live for the process).
  static void ResetForTest();
};
