/*
 * Turns a template name into a JSON document and lets callers reach a panel by method name,
 * without knowing its class. A name goes through the path check, the asset lookup and the parser
 * in that order, and a failure ends the load. The document is only data: the caller builds the
 * object from it.
 */
#include "game/ui/prefeb.h"

#include "engine/assets/asset_folders.h"
#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/content/toolkit_assets.h"

namespace UIPrefeb {

std::optional<lantern::json::Value> LoadResourcesPrefeb(std::string_view name) {
  // A template name is a relative path of plain parts ("Tutorial/1000010").
  if (!lantern::IsSafeRelativeName(name)) {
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
  // An object's own components are tried before its children, and a child's whole subtree before
  // the next sibling. The first match ends the search.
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
