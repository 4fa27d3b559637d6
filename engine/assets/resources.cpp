/*
 * Turns resource names into files under the resources folder and loads them as assets. Lookups
 * share one path builder, which checks the name before it forms a path and gives an empty string
 * for a refused name and a missing file alike. The loaders turn that, or a failed read, into
 * nullptr.
 */
#include "engine/assets/resources.h"

#include "engine/assets/asset_folders.h"
#include "engine/assets/read_file.h"

namespace lantern {

std::string Resources::PathOf(std::string_view name, std::string_view extension) {
  if (!IsSafeRelativeName(name)) return {};
  std::string path = AssetFolders::Resources() + "/" + std::string(name) + std::string(extension);
  return IsRegularFile(path) ? path : std::string();
}

std::shared_ptr<TemplateAsset> Resources::LoadTemplate(std::string_view name) {
  std::string path = PathOf(name, ".prefab");
  std::string text;
  if (path.empty() || !ReadWholeFile(path, text)) return nullptr;
  return std::make_shared<TemplateAsset>(std::string(name), std::move(text));
}

std::shared_ptr<TextAsset> Resources::LoadText(std::string_view name) {
  std::string path = PathOf(name, "");
  std::string text;
  if (path.empty() || !ReadWholeFile(path, text)) return nullptr;
  return std::make_shared<TextAsset>(std::string(name), std::move(text));
}

std::string Resources::AudioPath(std::string_view name) {
  // With both files present, the .wav wins.
  for (const char* ext : {".wav", ".ogg"}) {
    std::string p = PathOf(name, ext);
    if (!p.empty()) return p;
  }
  return {};
}

}  // namespace lantern
