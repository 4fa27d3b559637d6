// What the features ask of the flow controller, which sits above them: the
// flow's hooks, set by the flow controller when it starts and cleared when it
// goes. Unset, the flow controller is absent and no request is sent.
#pragma once

#include "game/net/flow_hooks.h"

using FeatureHooks = FlowHooks;
