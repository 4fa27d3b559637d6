#include "game/content/toolkit_scenes.h"

#include "engine/assets/bundle.h"
#include "engine/scene/world.h"
#include "game/content/toolkit_assets.h"

namespace ToolKit {

std::string NowScene() {
  return sceneChangeHooks.getNowScene ? sceneChangeHooks.getNowScene() : strNowScene;
}

void SetNowScene(const std::string& name) {
  if (sceneChangeHooks.setNowScene) {
    sceneChangeHooks.setNowScene(name);
  } else {
    strNowScene = name;
  }
}

lantern::Task ChangeScene(std::string delscenename, std::string addscenename) {
  if (sceneChangeHooks.activeLoading) sceneChangeHooks.activeLoading(true);
  if (addscenename != NowScene()) {
    co_await lantern::World::Get().LoadScene(addscenename);
    SetNowScene(addscenename);
  }
  if (delscenename == "Loading") {
    // Cache entries and registered depots stay, with dead handles.
    lantern::Bundle::UnloadAll(true);
  }
  co_await lantern::World::Get().UnloadScene(delscenename);
  CollectGarbage();
  if (sceneChangeHooks.activeLoading) sceneChangeHooks.activeLoading(false);
}

lantern::Task AddScene(std::string addscenename) {
  co_await lantern::World::Get().LoadScene(addscenename);
}

lantern::Task DelScene(std::string delscenename) {
  co_await lantern::World::Get().UnloadScene(delscenename);
  CollectGarbage();
}

}  // namespace ToolKit
