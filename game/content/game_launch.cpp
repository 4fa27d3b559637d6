#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "game/content/game.h"
#include "game/ui/ui_manager.h"

namespace Game {

lantern::Task LaunchGame() {
  lantern::Stopwatch watch;
  co_await InitializeAsset();
  co_await InitializeSheet();
  lantern::Log::Info("InitializeGame >> " + std::to_string(float(watch.Elapsed())) + "s");
  UIManager::EventUpdateLocalization.Invoke();
  co_await lantern::NextFrame();
}

lantern::Task InitializeAsset() { co_return; }
lantern::Task InitializeSheet() { co_return; }

}  // namespace Game
