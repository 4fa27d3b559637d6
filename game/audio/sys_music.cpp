/*
 * Plays background music through one channel and short effects through another. A music request
 * replaces the list in Bgm and starts a single coroutine that cycles through it until the list is
 * empty. Both kinds of sound load through one clip cache. The mute flags live in the channels and
 * are copied to the local store on each switch. Awake has to run first, because the other methods
 * use the channel pointers it sets.
 */
#include "game/audio/sys_music.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/define.h"
#include "game/base/local_store.h"

using lantern::AudioClip;

LANTERN_TYPE(SysMusic) {
  t.Field("Delay", &SysMusic::Delay);
  t.Method("PlaySound", &SysMusic::PlaySound);
  t.Method("SetMusicMute", &SysMusic::SetMusicMute);
  t.Method("SetSoundMute", &SysMusic::SetSoundMute);
}

LANTERN_TYPE(PlayBGM) {
  t.Field("BGM_1", &PlayBGM::BGM_1);
  t.Field("BGM_2", &PlayBGM::BGM_2);
}

LANTERN_TYPE(PlaySound) {
  t.Field("button", &PlaySound::button);
  t.Field("strSoundName", &PlaySound::strSoundName);
}

namespace {
const char* const kMusicMute = "MusicMute";
const char* const kSoundMute = "SoundMute";
const char* const kNull = "null";
}  // namespace

void SysMusic::Awake() {
  instance = this;
  AudioMusic = &lantern::Audio::Get().music;
  AudioSound = &lantern::Audio::Get().effects;
  LoadMusicMute();
}

void SysMusic::OnDestroy() {
  // A newer controller may have taken over `instance`; its pointer must survive this one's end.
  if (instance == this) instance = nullptr;
}

void SysMusic::PlayBGM(const std::string& name1, const std::string& name2) {
  // Only the first tune is compared: with "a" and "b" set, a request for "a" and "null" changes
  // nothing, and "b" still follows.
  if (!Bgm.empty() && Bgm[0] && Bgm[0]->name == "Music/" + name1) return;
  // The old coroutine has to end before the list is refilled, or two would drive the same channel
  // and index.
  StopSequence(playList_);
  playList_ = {};
  index = 0;
  if (name1 == kNull) {
    // The playing tune runs out on its own. The old playlist is dropped so
    // that asking for it again later starts it anew.
    Bgm.clear();
    return;
  }
  Bgm.clear();
  Bgm.push_back(LoadMusic(name1));
  if (name2 != kNull) Bgm.push_back(LoadMusic(name2));
  playList_ = StartSequence(IE_PlayList(), "IE_PlayList");
}

lantern::Task SysMusic::IE_PlayList() {
  // Checked again after each pause, so emptying Bgm ends the playlist without cutting off the
  // current tune.
  while (!Bgm.empty()) {
    if (index >= int(Bgm.size())) index = 0;
    AudioMusic->clip = Bgm[size_t(index)];
    AudioMusic->Play();
    co_await lantern::WaitUntil([this] { return !AudioMusic->isPlaying(); });
    if (++index >= int(Bgm.size())) index = 0;
    co_await lantern::WaitRealSeconds(Delay);
  }
}

void SysMusic::PlaySound(const std::string& name) {
  if (IsSoundMute()) return;
  AudioSound->PlayOneShot(LoadSound(name));
}

void SysMusic::SetMusicMute(bool isMute) {
  AudioMusic->SetMute(isMute);
  SaveMusicMute();
}

void SysMusic::SetSoundMute(bool isMute) {
  AudioSound->SetMute(isMute);
  SaveMusicMute();
}

bool SysMusic::IsMusicMute() const {
  return AudioMusic->mute();
}
bool SysMusic::IsSoundMute() const {
  return AudioSound->mute();
}

void SysMusic::LoadMusicMute() {
  // A key not yet stored reads as 0, so sound is on by default.
  AudioMusic->SetMute(LocalStore::GetInt(kMusicMute, 0) == 1);
  AudioSound->SetMute(LocalStore::GetInt(kSoundMute, 0) == 1);
}

void SysMusic::SaveMusicMute() {
  LocalStore::SetInt(kMusicMute, IsMusicMute() ? 1 : 0);
  LocalStore::SetInt(kSoundMute, IsSoundMute() ? 1 : 0);
}

std::shared_ptr<AudioClip> SysMusic::Load(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (lantern::ClipFolder.empty()) lantern::ClipFolder = Define::Paths::assetBundle;
  auto clip = lantern::LoadClip(name);
  // A failed load is not remembered, so the next request tries again.
  if (clip) clips_[name] = clip;
  return clip;
}

std::shared_ptr<AudioClip> SysMusic::LoadMusic(const std::string& name) {
  return Load("Music/" + name);
}
std::shared_ptr<AudioClip> SysMusic::LoadSound(const std::string& name) {
  return Load("Sound/" + name);
}

void SysMusic::UnLoadAll() {
  // Goes first, so that the playlist's own references do not keep its clips in the cache.
  Bgm.clear();
  for (auto it = clips_.begin(); it != clips_.end();) {
    // A count of 1 means that just the cache holds the clip.
    if (it->second.use_count() == 1)
      it = clips_.erase(it);
    else
      ++it;
  }
}

void PlayBGM::Start() {
  if (SysMusic::instance) SysMusic::instance->PlayBGM(BGM_1, BGM_2);
}

void PlaySound::OnPointerClick() {
  auto* b = button.get();
  if (b && b->IsUsable() && SysMusic::instance) SysMusic::instance->PlaySound(strSoundName);
}
