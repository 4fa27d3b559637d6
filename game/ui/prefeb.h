// The built-in UI templates ("Prefeb/<name>.prefab" in the built-in content
// folder) and calls of registered methods on the panels copied from them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/json/value.h"
#include "engine/scene/object.h"

namespace UIPrefeb {

// The template document, or none (logged) when the name is unsafe, the file
// is missing or it does not parse.
std::optional<lantern::json::Value> LoadResourcesPrefeb(std::string_view name);

// Calls the registered method `method` with `arg` on the first component of
// `root` or its descendants that has it; false when none has.
bool InvokeMethod(lantern::Object* root, std::string_view method, const lantern::json::Value& arg = {});

}  // namespace UIPrefeb
