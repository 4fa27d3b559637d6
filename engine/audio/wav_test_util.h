// Builds small WAV files of a given length for audio tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lantern::testing {

// A mono 8-bit WAV of `seconds` at 8000 samples a second (silence), with an
// optional extra chunk before the data chunk.
inline std::vector<uint8_t> MakeWav(double seconds, bool extra_chunk = false) {
  const uint32_t rate = 8000;
  uint32_t data = uint32_t(seconds * rate);
  std::vector<uint8_t> b;
  auto put = [&](const std::string& s) { b.insert(b.end(), s.begin(), s.end()); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  put("RIFF");
  u32(0);  // patched below
  put("WAVE");
  put("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate);  // byte rate
  u16(1);     // block align
  u16(8);     // bits
  if (extra_chunk) {
    put("LIST");
    u32(3);
    put("abc");
    b.push_back(0);  // pad to even
  }
  put("data");
  u32(data);
  b.insert(b.end(), data, uint8_t(128));
  uint32_t riff = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(riff >> (8 * i));
  return b;
}

}  // namespace lantern::testing
