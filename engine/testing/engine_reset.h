// The one reset of the engine layer for tests: the engine object's own
// (Engine::ResetForTest: scenes, sequences, tweens, hooks, the clock, the
// pointer, the camera) and the other modules' globals: the asset folders,
// the sprite, skeleton and sound sources with what they cached, the audio
// channels, the text being composed and the URL opener. The game's
// reset starts with it; a new global of the engine belongs here or in
// Engine::ResetForTest.
#pragma once

#include "engine/assets/asset_folders.h"
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/device/url_opener.h"
#include "engine/loop/engine.h"
#include "engine/render/sprite_source.h"
#include "engine/render/text_entry.h"
#include "engine/skeleton/skeleton_animation.h"

namespace lantern {

inline void ResetEngineForTest() {
  Engine::Get().ResetForTest();
  AssetFolders::ResetToDefaults();
  SpriteSource = nullptr;
  ForgetSprites();
  SkeletonSource = nullptr;
  ClipSource = nullptr;
  Audio::Get().ResetForTest();
  render::TextEntry::composition.clear();
  device::SetUrlOpener(nullptr);
}

}  // namespace lantern
