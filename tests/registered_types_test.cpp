// Registers the game's component classes (and the engine's) before any test
// of this program runs, as the game does before it loads documents.
#include <gtest/gtest.h>

#include "game/shell/game_types.h"

namespace {

class GameTypes : public ::testing::Environment {
 public:
  void SetUp() override { RegisterGameTypes(); }
};

[[maybe_unused]] ::testing::Environment* const kGameTypes =
    ::testing::AddGlobalTestEnvironment(new GameTypes);

}  // namespace
