// ToolKit's scene changes. Every change away from "Loading" releases all
// content bundles together with what was taken from them, bounding memory
// between scenes; screens of the new scene load what they need again.
#pragma once

#include <functional>
#include <string>

#include "engine/sequence/task.h"

namespace ToolKit {

// The services a scene change touches that live elsewhere: the loading cover
// of the popup manager and the record of the current scene kept by the
// device data. Unset hooks mean the service does not exist (yet); the scene
// record then falls back to `strNowScene` below.
struct SceneChangeHooks {
  std::function<void(bool)> activeLoading;
  std::function<std::string()> getNowScene;
  std::function<void(const std::string&)> setNowScene;
};
inline SceneChangeHooks sceneChangeHooks;
inline std::string strNowScene;

std::string NowScene();
void SetNowScene(const std::string& name);

lantern::Task ChangeScene(std::string delscenename, std::string addscenename);
lantern::Task AddScene(std::string addscenename);
lantern::Task DelScene(std::string delscenename);

}  // namespace ToolKit
