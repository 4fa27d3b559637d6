// ToolKit.ListRandomSelect: `count` elements drawn without repetition from a
// list, in the order drawn; the list itself is left as it was.
#pragma once

#include <optional>
#include <vector>

#include "engine/log/log.h"
#include "game/util/rand_tool.h"

namespace ToolKit {

template <class T>
std::optional<std::vector<T>> ListRandomSelect(const std::vector<T>& inputList, int count) {
  if (count > static_cast<int>(inputList.size())) {
    lantern::Log::Error("Count is larger than the size of the input list.");
    return std::nullopt;
  }
  std::vector<T> rest = inputList;
  std::vector<T> picked;
  for (int i = 0; i < count; ++i) {
    auto index = static_cast<size_t>(RandTool::NextInt(0, static_cast<int32_t>(rest.size())));
    picked.push_back(rest[index]);
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return picked;
}

}  // namespace ToolKit
