// The music controller: background music as a playlist of one or two tunes
// with a pause between plays, short effects by name, and the two mute
// switches kept in the local store. Scenes pick their music with the PlayBGM
// marker; buttons play their click sound with the PlaySound component.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer.h"

class SysMusic : public lantern::Component {
 public:
  static inline SysMusic* instance = nullptr;

  lantern::AudioChannel* AudioMusic = nullptr;
  lantern::AudioChannel* AudioSound = nullptr;
  std::vector<std::shared_ptr<lantern::AudioClip>> Bgm;
  float Delay = 4;
  int index = 0;

  void Awake() override;
  void OnDestroy() override;

  void PlayBGM(const std::string& name1, const std::string& name2);
  void PlaySound(const std::string& name);
  void SetMusicMute(bool isMute);
  void SetSoundMute(bool isMute);
  bool IsMusicMute() const;
  bool IsSoundMute() const;
  void LoadMusicMute();
  void SaveMusicMute();
  std::shared_ptr<lantern::AudioClip> LoadMusic(const std::string& name);
  std::shared_ptr<lantern::AudioClip> LoadSound(const std::string& name);
  void UnLoadAll();

  // The playlist: plays the tune at `index`, waits for its end and the pause,
  // then moves to the next.
  lantern::Task IE_PlayList();

 private:
  std::shared_ptr<lantern::AudioClip> Load(const std::string& name);
  std::map<std::string, std::shared_ptr<lantern::AudioClip>> clips_;
  lantern::SequenceHandle playList_;
};

// Scene marker: asks the music controller for this scene's music when it starts.
class PlayBGM : public lantern::Component {
 public:
  std::string BGM_1 = "null";
  std::string BGM_2 = "null";
  void Start() override;
};

// A button's click sound: plays when the object is tapped while the button
// accepts clicks.
class PlaySound : public lantern::Component, public lantern::PointerHandler {
 public:
  lantern::Ref<lantern::Button> button;
  std::string strSoundName;
  void OnPointerClick() override;
};
