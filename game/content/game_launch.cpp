#include "engine/sequence/task.h"
#include "game/content/game.h"
#include "game/shell/localization.h"
#include "game/ui/ui_manager.h"
#include "game/util/rand_tool.h"
#include "game/util/timewatch.h"

namespace Game {

namespace {
// Texts by key come from the localization sheet, as it stands when asked.
std::optional<Localization::Texts> SheetTexts(int pkey) {
  const auto* row = sheetLocalization.Get(pkey);
  if (!row) return std::nullopt;
  return Localization::Texts{row->zh_CHT, row->zh_CHS, row->en_US};
}
}  // namespace

lantern::Task LaunchGame() {
  Timewatch watch(true);
  RandTool::SetSeed();
  Localization::SetTable(&SheetTexts);
  co_await InitializeAsset();
  co_await InitializeSheet();
  watch.Report("InitializeGame");
  UIManager::EventUpdateLocalization.Invoke();
  co_await lantern::NextFrame();
}

}  // namespace Game
