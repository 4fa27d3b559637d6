/*
 * Builds a WAV file in memory from a recipe. The notes are rendered one after another into a
 * sample buffer, and the header is written last because it holds the buffer's size. A bad wave
 * name, note or length ends the work with an error and no sound.
 */
#include "tools/tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pack {

namespace {

constexpr int kRate = 22050;
constexpr double kMaxSeconds = 120;

// Low byte first, as WAV requires: 32000 (0x7D00) is stored as 00 7D.
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xffff));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

// One sample of a wave at phase p (0..1).
double Wave(const std::string& kind, double p) {
  if (kind == "square") return p < 0.5 ? 1.0 : -1.0;
  // Rises from -1 at p = 0 to 1 at 0.5, then falls back.
  if (kind == "triangle") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  return std::sin(2 * M_PI * p);
}

}  // namespace

Synth SynthesiseWav(const lantern::json::Value& recipe) {
  std::string wave = recipe["wave"].AsString("sine");
  if (wave != "sine" && wave != "square" && wave != "triangle") return {{}, "unknown wave " + wave};
  double volume = std::clamp(recipe["volume"].AsDouble(0.4), 0.0, 1.0);
  std::string samples;
  double total = 0;
  for (const auto& note : recipe["notes"].AsArray()) {
    // A missing number reads as -1, which the next test rejects.
    double freq = note[0].AsDouble(-1), secs = note[1].AsDouble(-1);
    if (freq < 0 || freq > 20000 || secs <= 0) return {{}, "bad note"};
    total += secs;
    if (total > kMaxSeconds) return {{}, "sound too long"};
    int n = static_cast<int>(secs * kRate);
    // The quarter cap leaves short notes a steady middle: 400 samples fade over 100, not 220.
    int fade = std::min(n / 4, kRate / 100);  // 10 ms edges keep notes from clicking
    for (int i = 0; i < n; ++i) {
      double env = 1.0;
      if (fade > 0 && i < fade) env = double(i) / fade;
      if (fade > 0 && n - 1 - i < fade) env = double(n - 1 - i) / fade;
      double v = freq == 0 ? 0 : Wave(wave, std::fmod(i * freq / kRate, 1.0)) * env * volume;
      // Scaling by 32000 keeps full volume inside the 16-bit limit of 32767.
      Put16(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32000))));
    }
  }
  if (samples.empty()) return {{}, "no notes"};
  std::string out = "RIFF";
  // Counts what follows this field: 4 + 24 + 8 header bytes, then the samples.
  Put32(out, static_cast<uint32_t>(36 + samples.size()));
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kRate);
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, static_cast<uint32_t>(samples.size()));
  out += samples;
  return {out, {}};
}

}  // namespace pack
