// Synthesises the packer's sounds from recipes: a list of [frequency in Hz,
// seconds] notes (frequency 0 is a rest) with a wave shape and a volume,
// written as 16-bit mono WAV at 22050 Hz.
#pragma once

#include <string>

#include "engine/json/value.h"

namespace pack {

struct Synth {
  std::string wav;
  std::string error;
};
Synth SynthesiseWav(const lantern::json::Value& recipe);

}  // namespace pack
