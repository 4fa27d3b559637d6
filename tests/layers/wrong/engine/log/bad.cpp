// The engine reaching into the game, and a module reaching up.
#include "engine/log/log.h"
#include "engine/render/window.h"
#include "game/base/define.h"
