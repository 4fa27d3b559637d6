/*
 * Fetches a sound's bytes and works out its length from the container alone, without decoding
 * samples. Loading asks the replaceable source, or the default folder when none is set, then tries
 * the bytes as WAV and after that as Ogg Vorbis. Both parsers check offsets against the buffer
 * before they read.
 */
#include "engine/audio/clip.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/asset_folders.h"
#include "engine/log/log.h"

namespace lantern {

namespace {

// Reads the lowest byte first, as both formats store numbers; the caller must have checked that
// four bytes exist at `at`.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadClipFile(const std::string& folder, const std::string& name) {
  if (!IsSafeRelativeName(name)) {
    Log::Warning("Audio clip name refused: " + name);
    return std::nullopt;
  }
  for (const char* ext : {".wav", ".ogg"}) {
    std::ifstream in(std::filesystem::path(folder) / (name + ext), std::ios::binary);
    if (in) return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return std::nullopt;
}

std::optional<double> OggVorbisLength(const std::vector<uint8_t>& b) {
  // First page: "OggS", 27 header bytes, the segment table, then the
  // identification packet "\x01vorbis", version, channels, rate.
  if (b.size() < 28 || std::string(b.begin(), b.begin() + 4) != "OggS") return std::nullopt;
  // Byte 26 counts the one-byte table entries, so a page with one segment has its packet at 28.
  size_t body = 27 + size_t(b[26]);
  if (body + 16 > b.size() || b[body] != 1 ||
      std::string(b.begin() + body + 1, b.begin() + body + 7) != "vorbis")
    return std::nullopt;
  uint32_t rate = Le32(b, body + 12);
  if (rate == 0) return std::nullopt;
  // The last page's granule position counts the samples of the whole stream.
  for (size_t at = b.size() - 4; at-- > 0;) {
    if (b[at] != 'O' || b[at + 1] != 'g' || b[at + 2] != 'g' || b[at + 3] != 'S') continue;
    // The position field ends 14 bytes into a page; a header cut off before that is passed over
    // for an earlier page.
    if (at + 14 > b.size()) continue;
    uint64_t granule = uint64_t(Le32(b, at + 6)) | uint64_t(Le32(b, at + 10)) << 32;
    if (granule == ~uint64_t{0}) continue;  // a page where no packet ends
    return double(granule) / double(rate);
  }
  return std::nullopt;
}

// Walks the chunks from byte 12 and keeps the format chunk's byte rate until the data chunk turns
// up, so data that comes before its format gives no length.
std::optional<double> WavLength(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return std::nullopt;
  uint32_t byte_rate = 0;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    uint32_t size = Le32(b, at + 4);
    size_t body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
      uint16_t channels = Le16(b, body + 2);
      uint32_t rate = Le32(b, body + 4);
      uint16_t bits = Le16(b, body + 14);
      // Bits round up to whole bytes: 2 channels at 44100 Hz and 12 bits give 2 * 44100 * 2 =
      // 176400.
      byte_rate = uint32_t(channels) * rate * ((bits + 7u) / 8u);
    } else if (id == "data") {
      if (byte_rate == 0) return std::nullopt;
      // A truncated file plays only what it holds.
      uint64_t have = std::min<uint64_t>(size, b.size() - body);
      return double(have) / double(byte_rate);
    }
    // Chunks are padded to an even size.
    uint64_t next = uint64_t(body) + size + (size & 1u);
    // The sum is 64 bits wide, so a huge size cannot wrap back into the buffer. A 3-byte chunk
    // moves on by 8 + 3 + 1 = 12.
    if (next > b.size()) break;
    at = size_t(next);
  }
  return std::nullopt;
}

std::shared_ptr<AudioClip> LoadClip(const std::string& name) {
  auto bytes = ClipSource ? ClipSource(name) : ReadClipFile(ClipFolder, name);
  if (!bytes) {
    Log::Warning("Audio clip not found: " + name);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->bytes = std::move(*bytes);
  if (auto len = WavLength(clip->bytes))
    clip->length = *len;
  else if (auto ogg = OggVorbisLength(clip->bytes))
    clip->length = *ogg;
  else
    Log::Warning("Audio clip " + name + " is neither WAV nor Ogg Vorbis; its length is unknown");
  // An unrecognised format still gives a clip, with length 0.
  return clip;
}

}  // namespace lantern
