#include "game/content/content_hooks.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "game/content/game.h"
#include "game/shell/sys_main.h"
#include "game/shell/testing/base_services.h"

namespace {

// A finished story shows the recipe its stage unlocks; a recipe that needs no
// stage (Unlock_Stage 0) is never "unlocked" by one, even when no story has
// ended yet in the run and the last ended stage still reads 0.
TEST(ContentHooks, RecipeTipOnlyForAStageThatWasPassed) {
  lantern::Engine::Get().ResetForTest();
  Game::Reset();
  Game::sheetAlchemy.Merge(
      "{\"pkey\":2010010,\"Unlock_Stage\":0}\n"
      "{\"pkey\":2010020,\"Unlock_Stage\":1000030}\n");
  auto services = testing_support::MakeBaseServicesWithEmptyScenes();
  Game::InstallContentHooks();
  ASSERT_TRUE(SysMain::ShowRecipeUnlockTip);
  SysMain::ShowRecipeUnlockTip(0);
  EXPECT_EQ(services.popups->lastTip, "");
  SysMain::ShowRecipeUnlockTip(1000020);  // a stage that unlocks nothing
  EXPECT_EQ(services.popups->lastTip, "");
  SysMain::ShowRecipeUnlockTip(1000030);
  EXPECT_NE(services.popups->lastTip, "");
  Game::Reset();
  lantern::Engine::Get().ResetForTest();
}

}  // namespace
