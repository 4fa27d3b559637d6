// Renders the packer's sounds from scores with FluidSynth and a General MIDI
// sound font, offline (no audio driver), normalised, encoded as Ogg Vorbis.
//
// A score: {"name": "Music/title", "tempo": beats a minute, "tail": seconds
// of ring-out after the last note, "tracks": [{"program": GM program 0..127,
// "channel": 0..15 (9 is the drum kit), "velocity": 1..127, "volume": 0..127,
// "pan": 0..127, "notes": "C4/1 E4+G4/0.5 r/2 F#5/1.5 ..."}]}. A note is one
// pitch or several joined by + (a chord), then / and its length in beats;
// "r" is a rest. Every track starts at 0.
#pragma once

#include <string>

#include "engine/json/value.h"

namespace pack {

// The sound font the packer renders with (Debian's timgm6mb-soundfont, or
// fluid-soundfont-gm); empty when neither is installed.
std::string FindSoundFont();

struct Rendered {
  std::string ogg;
  double seconds = 0;
  std::string error;
};
Rendered RenderScore(const lantern::json::Value& score, const std::string& soundFont);

// A MIDI key from "C4", "F#5", "Bb3" (C4 = 60); -1 when it is none.
int MidiKey(std::string_view pitch);

}  // namespace pack
