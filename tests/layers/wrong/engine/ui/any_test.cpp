// Tests sit above everything.
#include "game/shell/sys_main.h"
