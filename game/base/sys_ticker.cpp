#include "game/base/sys_ticker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/registry.h"

using lantern::Clock;
using lantern::WallTime;

LANTERN_TYPE(SysTicker) {}

void SysTicker::Awake() {
  instance = this;
}

void SysTicker::Start() {
  watchTicker.Restart();
}

void SysTicker::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SysTicker::FixedUpdate() {
  // Only the service that holds the instance steps the shared tables, so a
  // second copy of the service cannot double the passes.
  if (instance != this || watchTicker.Elapsed() < 1.0) return;
  TickerPass();
  LoopPass();
  watchTicker.Restart();
}

WallTime SysTicker::TimeAfter(double sec) {
  constexpr double kBound = 100.0 * 365 * 24 * 3600;
  if (std::isnan(sec)) sec = 0;
  sec = std::clamp(sec, -kBound, kBound);
  return Clock::Get().Now() +
         std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(sec));
}

void SysTicker::AddTickers(Define::TickerType type, WallTime time, TickerHandler callbackre,
                           TickerHandler callbackfin, Owner owner) {
  dirTickers[type] =
      std::make_shared<Ticker>(Ticker{time, std::move(callbackre), std::move(callbackfin), owner});
}

void SysTicker::AddTickers(Define::TickerType type, double sec, TickerHandler callbackre,
                           TickerHandler callbackfin, Owner owner) {
  AddTickers(type, TimeAfter(sec), std::move(callbackre), std::move(callbackfin), std::move(owner));
}

void SysTicker::AddLoops(Define::TickerType type, double loopsec, LoopHandler callbackre, Owner owner) {
  auto loop = std::make_shared<WatchLoop>();
  loop->timeLoop = loopsec;
  loop->cbRefresh = std::move(callbackre);
  loop->owner = std::move(owner);
  dirLoops[type] = std::move(loop);
  // A panel that hides and shows again within one pass asks for removal and
  // then registers again: the fresh loop must survive.
  std::erase(listLoopRemove, type);
}

void SysTicker::RemoveLoops(Define::TickerType type) {
  listLoopRemove.push_back(type);
}

// Handlers are called through copies: a handler may replace its own timer,
// which destroys the stored function while it runs.
void SysTicker::TickerFinish(const Ticker& ticker) {
  if (auto fn = ticker.cbFinish) fn(ticker.dateTime);
}

void SysTicker::TickerRefresh(const Ticker& ticker) {
  if (auto fn = ticker.cbRefresh) fn(ticker.dateTime);
}

void SysTicker::LoopRefresh(const WatchLoop& loop) {
  if (auto fn = loop.cbRefresh) fn();
}

namespace {
// The entries a pass begins with. A visited entry must still be the one held
// under its key: one replaced by an earlier handler of the same pass is dead
// and is skipped, and entries added during the pass wait for the next one.
template <class Map>
std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> Snapshot(const Map& map) {
  return {map.begin(), map.end()};
}

template <class Map, class Entry>
bool StillHeld(const Map& map, typename Map::key_type key, const Entry& entry) {
  auto it = map.find(key);
  return it != map.end() && it->second == entry;
}

// Drops the noted entries that are still the ones held (a handler may have
// registered a fresh timer under the same key, which stays).
template <class Map, class Notes>
void EraseNoted(Map& map, const Notes& noted) {
  for (auto& [key, entry] : noted) {
    if (StillHeld(map, key, entry)) map.erase(key);
  }
}
}  // namespace

void SysTicker::TickerPass() {
  if (dirTickers.empty()) return;
  const WallTime now = Clock::Get().Now();
  auto entries = Snapshot(dirTickers);
  decltype(entries) finished;
  for (auto& [key, ticker] : entries) {
    if (!StillHeld(dirTickers, key, ticker)) continue;
    if (!ticker->owner.Alive()) {
      finished.emplace_back(key, ticker);
    } else if (ticker->dateTime <= now) {
      finished.emplace_back(key, ticker);
      TickerFinish(*ticker);
    } else {
      TickerRefresh(*ticker);
    }
  }
  EraseNoted(dirTickers, finished);
}

void SysTicker::LoopPass() {
  if (!dirLoops.empty()) {
    auto entries = Snapshot(dirLoops);
    decltype(entries) orphaned;
    for (auto& [key, loop] : entries) {
      if (!StillHeld(dirLoops, key, loop)) continue;
      if (!loop->owner.Alive()) {
        orphaned.emplace_back(key, loop);
      } else if (loop->timeWatch.Elapsed() >= loop->timeLoop) {
        LoopRefresh(*loop);
        loop->timeWatch.Restart();
      }
    }
    EraseNoted(dirLoops, orphaned);
  }
  if (!listLoopRemove.empty()) {
    for (auto key : listLoopRemove) dirLoops.erase(key);
    listLoopRemove.clear();
  }
}

void SysTicker::ResetForTest() {
  dirTickers.clear();
  dirLoops.clear();
  listLoopRemove.clear();
}
