// A bottom-layer header reaching up into the UI.
#pragma once
#include "game/base/define.h"
#include "game/ui/ui_popup.h"
