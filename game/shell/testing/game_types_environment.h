// For test programs that load documents: registers the game's component
// classes (and the engine's) before any test of the program runs, as the
// game does before it loads documents. Include it in one file of a program.
#pragma once

#include <gtest/gtest.h>

#include "game/shell/game_types.h"

namespace lantern::testing_env {

class GameTypes : public ::testing::Environment {
 public:
  void SetUp() override { RegisterGameTypes(); }
};

[[maybe_unused]] inline ::testing::Environment* const kGameTypes =
    ::testing::AddGlobalTestEnvironment(new GameTypes);

}  // namespace lantern::testing_env
