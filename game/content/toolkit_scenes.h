// ToolKit's scene changes. Every change away from "Loading" releases the
// content bundles held before it together with what was taken from them,
// bounding memory between scenes; the new scene keeps the bundles it asked
// for while it came up, and its screens load the rest again when they need
// them. The current scene is recorded in SystemData.strNowScene, and the
// popup manager's loading cover is held while a change runs.
#pragma once

#include <string>

#include "engine/sequence/task.h"

namespace ToolKit {

lantern::Task ChangeScene(std::string delscenename, std::string addscenename);
lantern::Task AddScene(std::string addscenename);
lantern::Task DelScene(std::string delscenename);

}  // namespace ToolKit
