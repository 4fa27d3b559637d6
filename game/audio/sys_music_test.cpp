/*
 * Runs the music controller in the real engine loop and checks what is heard and when. The fixture
 * swaps in generated clips of known length, so every expected time is a sum of tune lengths and
 * pauses. Timeline steps frames and notes each change on the music channel; ExpectTimeline
 * compares that with the wanted list. Effects are checked by the channel's count of one-shots, and
 * the switches by what lands in the local store.
 */
#include "game/audio/sys_music.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/audio/wav_test_util.h"
#include "engine/loop/driver.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "game/base/local_store.h"

namespace {

using lantern::Engine;

// Tune "a" lasts 2 s, "b" 3 s; the effect "s_02" half a second.
class SysMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Engine, audio and local store are shared by the whole process, so they are reset here and
    // again in TearDown to keep tests independent.
    Engine::Get().ResetForTest();
    lantern::Audio::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    lantern::ClipSource = [](const std::string& name) -> std::optional<std::vector<uint8_t>> {
      static const std::map<std::string, double> lengths = {
          {"Music/a", 2}, {"Music/b", 3}, {"Sound/s_02", 0.5}};
      auto it = lengths.find(name);
      // Any name outside the table acts as a missing clip.
      if (it == lengths.end()) return std::nullopt;
      return lantern::testing::MakeWav(it->second);
    };
  }
  void TearDown() override {
    lantern::ClipSource = nullptr;
    Engine::Get().ResetForTest();
    lantern::Audio::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
  }
  SysMusic* Make() {
    auto* scene = lantern::World::Get().CreateScene("Base");
    return scene->CreateRoot("SysMusic")->AddComponent<SysMusic>();
  }
  // What the music channel plays ("" for nothing), each change with its time.
  std::vector<std::pair<double, std::string>> Timeline(double seconds) {
    std::vector<std::pair<double, std::string>> out;
    double start = lantern::Clock::Get().RealTime();
    auto now = [&] {
      auto& m = lantern::Audio::Get().music;
      return m.isPlaying() && m.clip ? m.clip->name : std::string();
    };
    // Matches neither a clip name nor the empty string, so the first sample is always recorded.
    std::string last = "?";
    while (lantern::Clock::Get().RealTime() - start < seconds) {
      // Sampled before the frame runs, so a tune expected at 0 must have begun inside the PlayBGM
      // call itself.
      std::string cur = now();
      if (cur != last) out.push_back({lantern::Clock::Get().RealTime() - start, cur});
      last = cur;
      Engine::Get().RunFrame();
    }
    return out;
  }
  static void ExpectTimeline(const std::vector<std::pair<double, std::string>>& got,
                             const std::vector<std::pair<double, std::string>>& want) {
    // Stops this helper on a length mismatch, which keeps the indexing below in range.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].second, want[i].second) << i;
      EXPECT_NEAR(got[i].first, want[i].first, 0.1) << i << " " << want[i].second;
    }
  }
};

TEST_F(SysMusicTest, TwoTunesTakeTurnsWithThePauseBetween) {
  for (bool muted : {false, true}) {
    // The framework calls SetUp once per test, so the second pass needs its own reset.
    SetUp();
    SysMusic* m = Make();
    // A muted music channel plays silently, so the playlist turns the same.
    m->SetMusicMute(muted);
    m->PlayBGM("a", "b");
    // "a" ends at 2, the default pause of 4 leads to 6, "b" ends at 9, and another pause leads to
    // 13. The window closes at 14.5, before that second "a" ends at 15.
    ExpectTimeline(Timeline(14.5), {{0, "Music/a"}, {2, ""}, {6, "Music/b"}, {9, ""}, {13, "Music/a"}});
    EXPECT_EQ(LocalStore::GetInt("MusicMute", -1), muted ? 1 : 0);
  }
}

TEST_F(SysMusicTest, OneTuneRepeatsAfterEachPause) {
  SysMusic* m = Make();
  m->Delay = 1;
  m->PlayBGM("a", "null");
  // A tune of 2 s and a pause of 1 s repeat every 3 s.
  ExpectTimeline(Timeline(6.5), {{0, "Music/a"}, {2, ""}, {3, "Music/a"}, {5, ""}, {6, "Music/a"}});
}

TEST_F(SysMusicTest, TheTuneFirstInThePlaylistIsNotRestarted) {
  SysMusic* m = Make();
  m->PlayBGM("a", "b");
  // Sixty frames make one second here, which is why the 2 s tune has 1 s left below.
  Engine::Get().RunFrames(60);
  m->PlayBGM("a", "null");
  // Still two tunes, so the second request was ignored as a whole, not merged in.
  ASSERT_EQ(m->Bgm.size(), 2u);
  // Still the first play: it ends 2 s after it began, and "b" follows.
  ExpectTimeline(Timeline(6), {{0, "Music/a"}, {1, ""}, {5, "Music/b"}});
}

TEST_F(SysMusicTest, NullLetsTheTuneEndAndPlaysNothingAfter) {
  SysMusic* m = Make();
  m->PlayBGM("a", "b");
  Engine::Get().RunFrames(60);
  m->PlayBGM("null", "null");
  // A playlist still running would bring "b" at 5, well inside these 20 s.
  ExpectTimeline(Timeline(20), {{0, "Music/a"}, {1, ""}});
  // The same music asked for again starts again.
  m->PlayBGM("a", "b");
  ExpectTimeline(Timeline(1), {{0, "Music/a"}});
}

TEST_F(SysMusicTest, UnLoadAllDropsThePlaylist) {
  SysMusic* m = Make();
  m->PlayBGM("a", "b");
  // A weak pointer watches the clip without adding to the use count that UnLoadAll looks at.
  std::weak_ptr<lantern::AudioClip> b = m->Bgm[1];
  Engine::Get().RunFrames(60);
  m->UnLoadAll();
  EXPECT_TRUE(m->Bgm.empty());
  EXPECT_TRUE(b.expired()) << "the tune no one holds is released";
  // The playing tune ends and nothing follows.
  ExpectTimeline(Timeline(10), {{0, "Music/a"}, {1, ""}});
}

TEST_F(SysMusicTest, MutedEffectsAreNotPlayed) {
  SysMusic* m = Make();
  auto& fx = lantern::Audio::Get().effects;
  m->PlaySound("s_02");
  // The counter grows with each effect started, so an unchanged number means that nothing played.
  EXPECT_EQ(fx.oneShots(), 1);
  m->SetSoundMute(true);
  m->PlaySound("s_02");
  EXPECT_EQ(fx.oneShots(), 1);
  EXPECT_EQ(LocalStore::GetInt("SoundMute", -1), 1);
  // Switching one mute saves both, so this key exists too; a reading of -1 would mean it was never
  // written.
  EXPECT_EQ(LocalStore::GetInt("MusicMute", -1), 0);
  // A missing effect is only a warning.
  m->SetSoundMute(false);
  m->PlaySound("nope");
  EXPECT_EQ(fx.oneShots(), 1);
}

TEST_F(SysMusicTest, SwitchesComeFromTheStore) {
  SysMusic* m = Make();
  EXPECT_FALSE(m->IsMusicMute());  // a fresh install is audible
  EXPECT_FALSE(m->IsSoundMute());
  LocalStore::SetInt("MusicMute", 1);
  LocalStore::SetInt("SoundMute", 0);
  // The stored values reach the channels only through this call.
  m->LoadMusicMute();
  EXPECT_TRUE(m->IsMusicMute());
  EXPECT_FALSE(m->IsSoundMute());
}

TEST_F(SysMusicTest, MarkerAndClickSound) {
  SysMusic* m = Make();
  auto* scene = lantern::World::Get().CreateScene("Main");
  auto* marker = scene->CreateRoot("Music")->AddComponent<PlayBGM>();
  // Set before the first frame, in which Start reads it. BGM_2 keeps its "null", so the playlist
  // has one tune.
  marker->BGM_1 = "b";
  auto* btnObj = scene->CreateRoot("Btn");
  auto* btn = btnObj->AddComponent<lantern::Button>();
  auto* ps = btnObj->AddComponent<PlaySound>();
  ps->button.Reset(btn);
  ps->strSoundName = "s_02";
  Engine::Get().RunFrame();
  ASSERT_EQ(m->Bgm.size(), 1u);
  EXPECT_EQ(lantern::Audio::Get().music.clip->name, "Music/b");
  auto& fx = lantern::Audio::Get().effects;
  lantern::Driver::Tap(btnObj);
  EXPECT_EQ(fx.oneShots(), 1);
  // The tap is repeated on the same object, but the click sound asks the button first and stays
  // silent.
  btn->interactable = false;
  lantern::Driver::Tap(btnObj);
  EXPECT_EQ(fx.oneShots(), 1);
}

}  // namespace
