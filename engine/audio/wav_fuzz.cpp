// Fuzzes the reading of sound files' headers: any bytes give a length or
// none, never a crash or a read past the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (auto len = lantern::WavLength(bytes); len && !(*len >= 0)) __builtin_trap();
  if (auto len = lantern::OggVorbisLength(bytes); len && !(*len >= 0)) __builtin_trap();
  return 0;
}
