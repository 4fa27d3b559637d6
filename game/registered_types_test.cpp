// Registers the game's component classes before any test of this program runs.
#include "game/shell/testing/game_types_environment.h"
