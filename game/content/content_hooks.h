// Connects the loaded content to the parts that read it without knowing the
// content layer: texts by key, item rows for the player state, pictures by
// name for the renderer.
#pragma once

namespace Game {

// Called by the launch sequence once the sheets are loaded.
void InstallContentHooks();
// Pictures by name from the bundles alone, which need no sheet, and item
// icons through ToolKit.LoadItemIcon: installed at start, so the patch screen
// shows its pictures too.
void InstallSpriteSource();

}  // namespace Game
