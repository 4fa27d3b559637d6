#include "game/ui/prefeb.h"


#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/content/toolkit_assets.h"

namespace UIPrefeb {

namespace {
// A template name is a relative path of plain parts ("Tutorial/1000010").
bool SafeName(std::string_view n) {
  if (n.empty() || n.front() == '/' || n.find('\\') != std::string_view::npos ||
      n.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  while (start <= n.size()) {
    size_t slash = n.find('/', start);
    std::string_view part =
        n.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}
}  // namespace

std::optional<lantern::json::Value> LoadResourcesPrefeb(std::string_view name) {
  if (!SafeName(name)) {
    lantern::Log::Error("Bad template name '" + std::string(name) + "'");
    return std::nullopt;
  }
  auto asset = ToolKit::LoadResourcesPrefeb(name);
  if (!asset) {
    lantern::Log::Error("No template Prefeb/" + std::string(name));
    return std::nullopt;
  }
  auto parsed = lantern::json::Parse(asset->text());
  if (!parsed.value || !parsed.value->IsObject()) {
    lantern::Log::Error("Template Prefeb/" + std::string(name) + " does not parse: " + parsed.error);
    return std::nullopt;
  }
  return std::move(parsed.value);
}

bool InvokeMethod(lantern::Object* root, std::string_view method, const lantern::json::Value& arg) {
  if (!root) return false;
  for (auto& c : root->components()) {
    const lantern::TypeInfo* info = c->typeInfo();
    if (const lantern::MethodInfo* m = info ? info->FindMethod(method) : nullptr) {
      m->call(*c, arg);
      return true;
    }
  }
  for (auto& ch : root->children())
    if (InvokeMethod(ch.get(), method, arg)) return true;
  return false;
}

}  // namespace UIPrefeb
