// The two audio channels (music and effects) over a backend: the SDL mixer
// when there is an audio device, otherwise a silent one that still reports a
// tune as playing until its length has passed on the clock, so whatever
// waits for the end of a tune runs the same with or without sound.
#pragma once

#include <memory>

#include "engine/audio/clip.h"

namespace lantern {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool silent() const = 0;
  // Plays on the music voice from the start, replacing what played there.
  virtual void PlayMusic(AudioClip& clip) = 0;
  virtual void StopMusic() = 0;
  virtual bool MusicPlaying() = 0;
  virtual void SetMusicVolume(float volume) = 0;
  // Plays once on a free effects voice, over whatever else plays.
  virtual void PlayEffect(AudioClip& clip, float volume) = 0;
};

// A backend that plays nothing and keeps time by the clock service (the
// virtual clock in tests and headless runs).
std::unique_ptr<AudioBackend> MakeSilentBackend();
// The SDL mixer on the default device; null (with a warning) when the
// device cannot be opened.
std::unique_ptr<AudioBackend> MakeMixerBackend();

// One channel: a current clip that plays from the start, stops and reports
// whether it still plays, a mute switch that keeps it playing silently, and
// one-shot plays that overlap.
class AudioChannel {
 public:
  enum class Kind { Music, Effects };
  explicit AudioChannel(Kind k) : kind_(k) {}
  std::shared_ptr<AudioClip> clip;
  void Play();
  void Stop();
  bool isPlaying() const;
  void PlayOneShot(const std::shared_ptr<AudioClip>& c);
  bool mute() const { return mute_; }
  void SetMute(bool on);
  // How many one-shots were started (a muted channel starts none).
  long oneShots() const { return one_shots_; }

 private:
  Kind kind_;
  bool mute_ = false;
  long one_shots_ = 0;
};

class Audio {
 public:
  static Audio& Get();
  // Opens the device when `device` is true and it can be opened; the silent
  // backend otherwise.
  void Init(bool device);
  bool silent() const { return backend_->silent(); }
  AudioBackend& backend() { return *backend_; }
  AudioChannel music{AudioChannel::Kind::Music};
  AudioChannel effects{AudioChannel::Kind::Effects};
  // Back to a silent backend with both channels stopped and audible (tests).
  void ResetForTest();

 private:
  Audio();
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace lantern
