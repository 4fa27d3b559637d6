// Skeleton sources (assets/skeletons/<name>.json) become the documents the
// game reads (<name>.skel in the source's bundle). A source is a skeleton
// document whose animations are drawn facing left and named without a
// facing; each becomes <name>_L as drawn and <name>_R mirrored (the root
// bone's x scale turned over). "facing" lists the slots drawn for one facing
// only ({"left": [...], "right": [...]}): the other facing's animations hide
// them. Names that already end in _L or _R are copied as they are.
#pragma once

#include <string>

#include "engine/json/value.h"

namespace pack {

// The built document's text, or empty with `error` saying what is wrong.
std::string BuildSkeleton(const lantern::json::Value& source, std::string* error);

}  // namespace pack
