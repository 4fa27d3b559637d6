// Built-in resources: files shipped in the resources folder beside the
// executable, named without extension ("Prefeb/Panel_TipBox", "Sound/s_02").
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace lantern {

class Resources {
 public:
  // The file of a resource with the given extension, or empty when the name
  // would leave the folder or no such file exists.
  static std::string PathOf(std::string_view name, std::string_view extension);
  // A template document ("<name>.prefab"); nullptr when absent.
  static std::shared_ptr<TemplateAsset> LoadTemplate(std::string_view name);
  // A text file named with its extension.
  static std::shared_ptr<TextAsset> LoadText(std::string_view name);
  // An audio clip: "<name>.wav" (or .ogg); empty when absent.
  static std::string AudioPath(std::string_view name);
};

}  // namespace lantern
