/*
 * Seeds the random source, then awaits the depot step before the sheet step, since sheets are
 * filled from registered depots; the localization event fires last, when rows are in place.
 */
#include "engine/sequence/task.h"
#include "game/base/localization.h"
#include "game/content/content_hooks.h"
#include "game/content/game.h"
#include "game/ui/ui_manager.h"
#include "game/util/rand_tool.h"
#include "game/util/timewatch.h"

namespace Game {

lantern::Task LaunchGame() {
  Timewatch watch(true);
  if (launchSeed) {
    RandTool::SetSeed(*launchSeed);
  } else {
    RandTool::SetSeed();
  }
  co_await InitializeAsset();
  co_await InitializeSheet();
  InstallContentHooks();
  watch.Report("InitializeGame");
  UIManager::EventUpdateLocalization.Invoke();
  co_await lantern::NextFrame();
}

}  // namespace Game
