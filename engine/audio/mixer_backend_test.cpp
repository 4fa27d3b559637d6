#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/audio/wav_test_util.h"

namespace lantern {
namespace {

// The device backend on SDL's dummy driver (no sound card needed): a tune
// plays until stopped, whether or not the channel is muted, and a clip that
// does not decode plays nothing.
TEST(MixerBackend, PlaysAndStopsOnTheDummyDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Audio::Get().ResetForTest();
  Audio::Get().Init(true);
  if (Audio::Get().silent()) GTEST_SKIP() << "no dummy audio device";
  {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Music/a";
    clip->bytes = testing::MakeWav(30);
    auto& music = Audio::Get().music;
    music.clip = clip;
    music.SetMute(true);
    music.Play();
    EXPECT_TRUE(music.isPlaying());
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    auto bad = std::make_shared<AudioClip>();
    bad->name = "Music/bad";
    bad->bytes = {1, 2, 3};
    music.clip = bad;
    music.Play();
    EXPECT_FALSE(music.isPlaying());
    Audio::Get().effects.PlayOneShot(clip);
    EXPECT_EQ(Audio::Get().effects.oneShots(), 1);
    music.clip = nullptr;
  }
  Audio::Get().ResetForTest();
  EXPECT_TRUE(Audio::Get().silent());
}

}  // namespace
}  // namespace lantern
