// Downward and sideways includes are fine.
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/audio/sys_music.h"
#include "game/base/define.h"
