/*
 * Routes two channels to one replaceable backend and supplies the backend that only keeps time.
 * The music channel passes play, stop and mute on to the backend's music voice, while the effects
 * channel only starts one-shots, which it can neither stop nor query. Channels look the backend up
 * at each call, so it can be replaced without touching them.
 */
#include "engine/audio/audio.h"

#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace lantern {

namespace {

class SilentBackend : public AudioBackend {
 public:
  bool silent() const override { return true; }
  void PlayMusic(AudioClip& clip) override {
    playing_ = true;
    ends_ = Clock::Get().Monotonic() + clip.length;
  }
  void StopMusic() override { playing_ = false; }
  bool MusicPlaying() override {
    // The end is noticed only when asked: a 1 s clip started at 10 plays until the clock reads 11.
    if (playing_ && Clock::Get().Monotonic() >= ends_) playing_ = false;
    return playing_;
  }
  void SetMusicVolume(float) override {}
  void PlayEffect(AudioClip&, float) override {}

 private:
  bool playing_ = false;
  double ends_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() {
  return std::make_unique<SilentBackend>();
}

Audio& Audio::Get() {
  static Audio* a = new Audio();
  return *a;
}

Audio::Audio() : backend_(MakeSilentBackend()) {}

void Audio::Init(bool device) {
  music.Stop();
  std::unique_ptr<AudioBackend> b;
  if (device) b = MakeMixerBackend();
  backend_ = b ? std::move(b) : MakeSilentBackend();
  // The new backend has not seen the mute switch, so the channel's state is applied again.
  backend_->SetMusicVolume(music.mute() ? 0.f : 1.f);
  Log::Info(std::string("Audio: ") + (backend_->silent() ? "silent" : "device"));
}

void Audio::ResetForTest() {
  music.Stop();
  backend_ = MakeSilentBackend();
  // New channels also drop the clip and the one-shot count.
  music = AudioChannel(AudioChannel::Kind::Music);
  effects = AudioChannel(AudioChannel::Kind::Effects);
}

void AudioChannel::Play() {
  if (kind_ != Kind::Music) {
    PlayOneShot(clip);
    return;
  }
  auto& b = Audio::Get().backend();
  if (!clip) {
    b.StopMusic();
    return;
  }
  b.PlayMusic(*clip);
}

void AudioChannel::Stop() {
  if (kind_ == Kind::Music) Audio::Get().backend().StopMusic();
}

bool AudioChannel::isPlaying() const {
  return kind_ == Kind::Music && Audio::Get().backend().MusicPlaying();
}

void AudioChannel::PlayOneShot(const std::shared_ptr<AudioClip>& c) {
  if (!c || mute_) return;
  ++one_shots_;
  Audio::Get().backend().PlayEffect(*c, 1.f);
}

void AudioChannel::SetMute(bool on) {
  mute_ = on;
  if (kind_ == Kind::Music) Audio::Get().backend().SetMusicVolume(on ? 0.f : 1.f);
}

}  // namespace lantern
