/*
 * Runs a table of unlock limits and player progress through Refresh and compares the object's
 * visibility. Each case resets the engine and builds a new object; the player data is global, so
 * it is put back at the end.
 */
#include "game/house/ctrl_house_obj.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/system_data.h"

namespace {

TEST(CtrlHouseObj, ShowsFurnitureOnlyFromItsHouseLevelAndStage) {
  struct Case {
    int lv, story, houseLv, lastStage;
    bool shown;
  } cases[] = {
      {0, 0, 1, 0, true},
      {7, 0, 6, 0, false},
      {7, 0, 7, 0, true},
      {7, 0, 12, 0, true},
      {0, 1001010, 9, 1000070, false},
      {3, 1001010, 3, 1001010, true},
      {3, 1001010, 2, 1001020, false},
  };
  for (const auto& c : cases) {
    lantern::Engine::Get().ResetForTest();
    SystemData::PlayerData.HouseLv = c.houseLv;
    SystemData::PlayerData.myStory.lastStage = c.lastStage;
    auto* o = lantern::World::Get().CreateScene("Main")->CreateRoot("Bed");
    auto* h = o->AddComponent<CtrlHouseObj>();
    h->UnLockLv = c.lv;
    h->UnLockStoryID = c.story;
    // Called directly, after both limits are set, because no frame runs here that would let the
    // component start by itself.
    h->Refresh();
    EXPECT_EQ(o->activeSelf(), c.shown)
        << "needs lv " << c.lv << " stage " << c.story << ", house " << c.houseLv << " stage " << c.lastStage;
  }
  SystemData::PlayerData = {};
  lantern::Engine::Get().ResetForTest();
}

}  // namespace
