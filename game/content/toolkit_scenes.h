// ToolKit's scene changes. Every change away from "Loading" releases all
// content bundles together with what was taken from them, bounding memory
// between scenes; screens of the new scene load what they need again. The
// current scene is recorded in SystemData.strNowScene, and the popup
// manager's loading cover is held while a change runs.
#pragma once

#include <string>

#include "engine/sequence/task.h"

namespace ToolKit {

lantern::Task ChangeScene(std::string delscenename, std::string addscenename);
lantern::Task AddScene(std::string addscenename);
lantern::Task DelScene(std::string delscenename);

}  // namespace ToolKit
