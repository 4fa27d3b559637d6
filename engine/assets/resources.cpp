#include "engine/assets/resources.h"

#include <fstream>
#include <sstream>

#include "engine/assets/asset_folders.h"

namespace lantern {

namespace {
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = std::move(ss).str();
  return !in.bad();
}
}  // namespace

std::string Resources::PathOf(std::string_view name, std::string_view extension) {
  if (!IsSafeRelativeName(name)) return {};
  std::string path = AssetFolders::Resources() + "/" + std::string(name) + std::string(extension);
  return IsRegularFile(path) ? path : std::string();
}

std::shared_ptr<TemplateAsset> Resources::LoadTemplate(std::string_view name) {
  std::string path = PathOf(name, ".prefab");
  std::string text;
  if (path.empty() || !ReadFile(path, text)) return nullptr;
  return std::make_shared<TemplateAsset>(std::string(name), std::move(text));
}

std::shared_ptr<TextAsset> Resources::LoadText(std::string_view name) {
  std::string path = PathOf(name, "");
  std::string text;
  if (path.empty() || !ReadFile(path, text)) return nullptr;
  return std::make_shared<TextAsset>(std::string(name), std::move(text));
}

std::string Resources::AudioPath(std::string_view name) {
  for (const char* ext : {".wav", ".ogg"}) {
    std::string p = PathOf(name, ext);
    if (!p.empty()) return p;
  }
  return {};
}

}  // namespace lantern
