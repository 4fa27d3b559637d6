// Audio clips: the bytes of a sound (WAV, or another format the mixer reads)
// with its length, loaded by resource name ("Sound/s_02", "Music/bgm_01")
// through one replaceable source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lantern {

struct AudioClip {
  std::string name;
  std::vector<uint8_t> bytes;
  double length = 0;  // seconds; 0 when the format's header gives none
  // The mixer's decoded copy, owned by the device backend (null when silent).
  std::shared_ptr<void> decoded;
};

// Where clip bytes come from: resource name (without extension) to the file's
// bytes, or nothing when there is no such clip. The content layer may replace
// it; by default it reads "<ClipFolder>/<name>.wav", else "<name>.ogg".
using ClipBytesSource = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;
inline ClipBytesSource ClipSource;
inline std::string ClipFolder;

// Reads "<folder>/<name>.wav" or, without one, "<folder>/<name>.ogg";
// refuses names that would leave the folder.
std::optional<std::vector<uint8_t>> ReadClipFile(const std::string& folder, const std::string& name);

// The play length of a RIFF/WAVE file from its header (format and data
// chunks); nullopt when the bytes are not a well-formed WAV header.
std::optional<double> WavLength(const std::vector<uint8_t>& bytes);

// The play length of an Ogg Vorbis file: the last page's sample position over
// the rate of its identification header; nullopt when the bytes are not one.
std::optional<double> OggVorbisLength(const std::vector<uint8_t>& bytes);

// Loads a clip by resource name through ClipSource (or the default file
// reader); null with a warning when it is missing.
std::shared_ptr<AudioClip> LoadClip(const std::string& name);

}  // namespace lantern
