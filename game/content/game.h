// The launch sequence and the content half of `Game`: the asset registry and
// the data sheets.
#pragma once

#include "engine/sequence/task.h"

namespace Game {

// Seeds the random source, registers the content depots, loads every data
// sheet, logs the "InitializeGame" timing line and raises the localization
// event.
lantern::Task LaunchGame();
lantern::Task InitializeAsset();
lantern::Task InitializeSheet();

}  // namespace Game
