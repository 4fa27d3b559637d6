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
  // Leaving the loading screen releases the bundles the scenes before it
  // held. Only those: the scene coming up may have opened its own while it
  // started (a story whose chapter is already read loads its roles and
  // places at once), and those must stay.
  std::vector<std::shared_ptr<lantern::Bundle>> before;
  if (delscenename == "Loading") before = lantern::Bundle::LoadedBundles();
  if (addscenename != SystemData::strNowScene) {
    co_await lantern::World::Get().LoadScene(addscenename);
    SystemData::strNowScene = addscenename;
  }
  // Cache entries and registered depots stay, with dead handles.
  for (auto& bundle : before) bundle->Unload(true);
  before.clear();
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
