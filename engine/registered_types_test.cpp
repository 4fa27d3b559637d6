// Registers the engine's component classes before any test of this program
// runs, as a program does before it loads documents.
#include <gtest/gtest.h>

#include "engine/skeleton/skeleton_types.h"
#include "engine/ui/ui_types.h"
#include "engine/world/world_types.h"

namespace {

class EngineTypes : public ::testing::Environment {
 public:
  void SetUp() override {
    lantern::RegisterUiTypes();
    lantern::RegisterWorldTypes();
    lantern::RegisterSkeletonTypes();
  }
};

[[maybe_unused]] ::testing::Environment* const kEngineTypes =
    ::testing::AddGlobalTestEnvironment(new EngineTypes);

}  // namespace
