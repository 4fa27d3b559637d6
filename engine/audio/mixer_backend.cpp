// The SDL mixer backend: voice 0 is kept for music, the others play effects.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/audio.h"
#include "engine/log/log.h"

namespace lantern {

namespace {

constexpr int kMusicVoice = 0;
constexpr int kVoices = 8;

Mix_Chunk* Decoded(AudioClip& clip) {
  if (!clip.decoded) {
    SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes.data(), int(clip.bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      Log::Warning("Audio clip " + clip.name + " cannot be decoded: " + Mix_GetError());
      return nullptr;
    }
    clip.decoded = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  }
  return static_cast<Mix_Chunk*>(clip.decoded.get());
}

class MixerBackend : public AudioBackend {
 public:
  ~MixerBackend() override {
    // Clips decoded for this device may outlive it; freeing a chunk after the
    // device is closed is safe in the mixer.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool silent() const override { return false; }
  void PlayMusic(AudioClip& clip) override {
    Mix_HaltChannel(kMusicVoice);
    if (Mix_Chunk* c = Decoded(clip)) Mix_PlayChannel(kMusicVoice, c, 0);
  }
  void StopMusic() override { Mix_HaltChannel(kMusicVoice); }
  bool MusicPlaying() override { return Mix_Playing(kMusicVoice) != 0; }
  void SetMusicVolume(float v) override { Mix_Volume(kMusicVoice, int(v * MIX_MAX_VOLUME)); }
  void PlayEffect(AudioClip& clip, float v) override {
    Mix_Chunk* c = Decoded(clip);
    if (!c) return;
    int voice = Mix_PlayChannel(-1, c, 0);
    if (voice >= 0) Mix_Volume(voice, int(v * MIX_MAX_VOLUME));
  }
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("No audio: ") + SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("No audio device: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kVoices);
  // Effects never take the music voice.
  Mix_ReserveChannels(1);
  return std::make_unique<MixerBackend>();
}

}  // namespace lantern
