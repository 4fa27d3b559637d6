// The engine reaching into the game, and a module reaching up.
#include "engine/log/log.h"
#include "game/base/define.h"
#include "engine/render/window.h"
