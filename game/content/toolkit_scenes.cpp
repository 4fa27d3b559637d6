#include "game/content/toolkit_scenes.h"

#include "engine/assets/bundle.h"
#include "engine/scene/world.h"
#include "game/base/system_data.h"
#include "game/content/toolkit_assets.h"
#include "game/ui/ui_popup_mgr.h"

namespace ToolKit {

namespace {
void Cover(bool on) {
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(on);
}
}  // namespace

lantern::Task ChangeScene(std::string delscenename, std::string addscenename) {
  Cover(true);
  if (addscenename != SystemData::strNowScene) {
    co_await lantern::World::Get().LoadScene(addscenename);
    SystemData::strNowScene = addscenename;
  }
  if (delscenename == "Loading") {
    // Cache entries and registered depots stay, with dead handles.
    lantern::Bundle::UnloadAll(true);
  }
  co_await lantern::World::Get().UnloadScene(delscenename);
  CollectGarbage();
  Cover(false);
}

lantern::Task AddScene(std::string addscenename) {
  co_await lantern::World::Get().LoadScene(addscenename);
}

lantern::Task DelScene(std::string delscenename) {
  co_await lantern::World::Get().UnloadScene(delscenename);
  CollectGarbage();
}

}  // namespace ToolKit
