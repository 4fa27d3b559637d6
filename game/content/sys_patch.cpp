#include "game/content/sys_patch.h"

#include "engine/scene/registry.h"
#include "game/content/game.h"
#include "game/shell/sys_main.h"
#include "game/shell/system_data.h"

LANTERN_REGISTER(SysPatch) {}

void SysPatch::Start() { StartSequence(Patching(), "Patching"); }

lantern::Task SysPatch::Patching() {
  co_await Game::LaunchGame();
  co_await lantern::WaitUntil([] { return SystemData::instance != nullptr; });
  SystemData::instance->LoadData();
  co_await SysMain::ChangeScene("Patch", "Login");
}
