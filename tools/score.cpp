/*
 * Turns a score into an Ogg Vorbis sound held in memory. RenderScore parses the tracks into one
 * list of note-on and note-off events timed in sample frames, sorts it, and plays it through a
 * FluidSynth synth, rendering up to each event before applying it. The samples are then levelled,
 * faded and passed to EncodeVorbis. Faults come back as the error text of the result, and score
 * faults are found before the synth is created.
 */
#include "tools/score.h"

#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace pack {

namespace {

// Event times, the synth and the encoder share this rate; if they differed, pitch or timing would
// shift.
constexpr int kRate = 44100;
constexpr double kMaxSeconds = 180;
// Counts events over all tracks. Each pitch makes two, an on and an off, so the limit is 10000
// pitches.
constexpr size_t kMaxEvents = 20000;

// A velocity of 0 marks a note-off.
struct Event {
  int64_t frame;
  int order;  // offs before ons at the same frame, then by track
  int channel, key, velocity;
};

// Vorbis in, Ogg pages out; a fixed stream serial and no dates, so the same
// samples always give the same bytes.
std::string EncodeVorbis(const std::vector<float>& left, const std::vector<float>& right) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // The empty string returned here becomes an error in RenderScore.
  if (vorbis_encode_init_vbr(&vi, 2, kRate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    return {};
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4c616e74);
  std::string out;
  ogg_page og;
  // Copies the page at once, since its pointers refer to memory inside the stream state that later
  // calls reuse.
  auto put = [&](const ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), p.header_len);
    out.append(reinterpret_cast<const char*>(p.body), p.body_len);
  };
  ogg_packet h1, h2, h3;
  // The three Vorbis headers must come first, and flushing them makes the audio start on a fresh
  // page, as the format requires.
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  while (ogg_stream_flush(&os, &og)) put(og);

  const size_t chunk = 4096;
  bool eos = false;
  for (size_t at = 0; !eos;) {
    // Once all samples are handed over n is 0, and writing 0 samples tells the encoder to finish
    // and mark its last packet as the end.
    size_t n = std::min(chunk, left.size() - at);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      std::copy_n(left.begin() + at, n, buf[0]);
      std::copy_n(right.begin() + at, n, buf[1]);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // Pages normally come out only when full, so the remainder is flushed here; setting eos also
    // guarantees that the loop stops.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &og)) put(og);
      eos = true;
    }
  }
  // The info is cleared last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

struct SettingsDeleter {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

}  // namespace

// The first font found wins. The error_code overload makes an unreadable path count as absent
// instead of throwing.
std::string FindSoundFont() {
  for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

int MidiKey(std::string_view p) {
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (p.size() < 2 || p[0] < 'A' || p[0] > 'G') return -1;
  int key = kSteps[p[0] - 'A'];
  size_t i = 1;
  if (p[i] == '#')
    key += 1, ++i;
  else if (p[i] == 'b')
    key -= 1, ++i;
  // The length is tested first, so "C#" is refused before a read past its end. The octave is
  // exactly one digit.
  if (i + 1 != p.size() || p[i] < '0' || p[i] > '9') return -1;
  // C4 gives 0 + 12 * 5 = 60 and Bb3 gives 10 + 48 = 58. G9 is 127, the top key; G#9 would be 128
  // and is refused.
  key += 12 * (p[i] - '0' + 1);
  return key >= 0 && key <= 127 ? key : -1;
}

Rendered RenderScore(const lantern::json::Value& score, const std::string& soundFont) {
  if (soundFont.empty()) return {{}, 0, "no General MIDI sound font (install timgm6mb-soundfont)"};
  double tempo = score["tempo"].AsDouble(90);
  // Written as a negated range so that NaN fails too.
  if (!(tempo >= 20 && tempo <= 400)) return {{}, 0, "tempo out of 20..400"};
  double tail = std::clamp(score["tail"].AsDouble(1.5), 0.0, 10.0);
  // At tempo 90 a beat is 29400 frames.
  const double framesPerBeat = kRate * 60.0 / tempo;

  std::vector<Event> events;
  struct Setup {
    int channel, program, volume, pan;
  };
  std::vector<Setup> setups;
  int64_t end = 0;
  int track = 0;
  for (const auto& t : score["tracks"].AsArray()) {
    // The default follows the track number but stops at 8, so it never lands on the drum channel
    // 9. Tracks on one channel share its program, volume and pan, and the last track's settings
    // win.
    int channel = static_cast<int>(t["channel"].AsInt(std::min(track, 8)));
    if (channel < 0 || channel > 15) return {{}, 0, "channel out of 0..15"};
    int program = static_cast<int>(std::clamp<int64_t>(t["program"].AsInt(0), 0, 127));
    // At least 1, because 0 would turn the note into a note-off.
    int velocity = static_cast<int>(std::clamp<int64_t>(t["velocity"].AsInt(90), 1, 127));
    setups.push_back({channel, program, static_cast<int>(std::clamp<int64_t>(t["volume"].AsInt(100), 0, 127)),
                      static_cast<int>(std::clamp<int64_t>(t["pan"].AsInt(64), 0, 127))});
    std::istringstream in(t["notes"].AsString());
    double beat = 0;
    for (std::string tok; in >> tok;) {
      size_t slash = tok.find('/');
      if (slash == std::string::npos) return {{}, 0, "note without a length: " + tok};
      // Text that is not a number reads as 0 and fails the check below.
      double len = std::atof(tok.c_str() + slash + 1);
      if (!(len > 0 && len <= 64)) return {{}, 0, "bad note length: " + tok};
      std::string pitches = tok.substr(0, slash);
      if (pitches != "r") {
        std::istringstream ps(pitches);
        for (std::string p; std::getline(ps, p, '+');) {
          int key = MidiKey(p);
          if (key < 0) return {{}, 0, "bad pitch: " + p};
          // Frames are rounded from the running beat, not added up, so rounding errors do not
          // accumulate.
          auto on = static_cast<int64_t>(std::llround(beat * framesPerBeat));
          // Released at 95% of its length, so a repeated pitch is struck anew: at tempo 90 a
          // one-beat note ends at frame 27930 and the next starts at 29400.
          auto off = static_cast<int64_t>(std::llround((beat + len * 0.95) * framesPerBeat));
          events.push_back({on, 1 + track, channel, key, velocity});
          events.push_back({off, 0, channel, key, 0});
        }
      }
      beat += len;
      if (events.size() > kMaxEvents) return {{}, 0, "too many notes"};
    }
    // The longest track sets the end, its closing rests included.
    end = std::max<int64_t>(end, static_cast<int64_t>(std::llround(beat * framesPerBeat)));
    ++track;
  }
  if (events.empty()) return {{}, 0, "no notes"};
  int64_t total = end + static_cast<int64_t>(tail * kRate);
  if (total > kMaxSeconds * kRate) return {{}, 0, "sound too long"};
  // With offs first, a note ending where the same key starts again does not silence the new one.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });

  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", kRate);
  fluid_settings_setnum(settings.get(), "synth.gain", 0.8);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
  // Declared after the settings so that it is destroyed before them; the synth uses them while it
  // lives.
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
  if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
    return {{}, 0, "cannot load the sound font " + soundFont};
  for (const auto& s : setups) {
    // Channel 9 keeps its drum kit, whatever program the track names. Controllers 7 and 10 are
    // volume and pan, with 64 as centre.
    if (s.channel != 9) fluid_synth_program_change(synth.get(), s.channel, s.program);
    fluid_synth_cc(synth.get(), s.channel, 7, s.volume);
    fluid_synth_cc(synth.get(), s.channel, 10, s.pan);
  }

  std::vector<float> left(static_cast<size_t>(total)), right(static_cast<size_t>(total));
  int64_t at = 0;
  // Moves the synth's clock on to the given frame in blocks of at most 1024; a frame already
  // reached renders nothing.
  auto renderTo = [&](int64_t frame) {
    while (at < frame) {
      int n = static_cast<int>(std::min<int64_t>(frame - at, 1024));
      fluid_synth_write_float(synth.get(), n, left.data() + at, 0, 1, right.data() + at, 0, 1);
      at += n;
    }
  };
  for (const auto& e : events) {
    renderTo(std::min(e.frame, total));
    if (e.velocity > 0)
      fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
    else
      fluid_synth_noteoff(synth.get(), e.channel, e.key);
  }
  // Renders the tail, where releases and reverb die away.
  renderTo(total);

  // The font's gain is low and varies by instrument: bring the peak to a
  // common level, and fade the last 50 ms so the end never clicks.
  float peak = 0;
  // One peak for both sides keeps the stereo balance.
  for (size_t i = 0; i < left.size(); ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  if (peak <= 0) return {{}, 0, "the score renders silent"};
  float gain = 0.85f / peak;
  size_t fade = std::min<size_t>(left.size(), kRate / 20);
  for (size_t i = 0; i < left.size(); ++i) {
    float f = gain;
    // Over the last 2205 frames the factor falls from 1 to 1/2205; a shorter sound fades over its
    // whole length.
    if (size_t left_of_end = left.size() - i; left_of_end <= fade) f *= float(left_of_end) / float(fade);
    left[i] *= f;
    right[i] *= f;
  }
  Rendered out;
  out.ogg = EncodeVorbis(left, right);
  out.seconds = double(total) / kRate;
  if (out.ogg.empty()) out.error = "the Vorbis encoder refused the sound";
  return out;
}

}  // namespace pack
