#include "game/content/toolkit_scenes.h"

#include <optional>
#include <vector>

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
  // Leaving the loading screen releases the bundles held before the new
  // scene came up, except those asked for while it came up: a story whose
  // chapter is already read opens its roles and places at once, and may be
  // handed one the house still had open; releasing that would take its
  // pictures away and read it again for nothing.
  std::vector<std::shared_ptr<lantern::Bundle>> before;
  std::optional<BundleUseRecord> asked;
  if (delscenename == "Loading") {
    before = lantern::Bundle::LoadedBundles();
    asked.emplace();
  }
  if (addscenename != SystemData::strNowScene) {
    co_await lantern::World::Get().LoadScene(addscenename);
    SystemData::strNowScene = addscenename;
  }
  // Cache entries and registered depots stay, with dead handles.
  for (auto& bundle : before) {
    if (!asked->Used(*bundle)) bundle->Unload(true);
  }
  before.clear();
  asked.reset();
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
