#include "engine/audio/clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/wav_test_util.h"
#include "engine/loop/engine.h"
#include "engine/time/clock.h"

namespace lantern {
namespace {

TEST(WavLength, ReadsTheHeader) {
  EXPECT_NEAR(*WavLength(testing::MakeWav(2.5)), 2.5, 1e-3);
  EXPECT_NEAR(*WavLength(testing::MakeWav(1.0, true)), 1.0, 1e-3);
  // A cut-off file plays only the bytes it holds.
  auto cut = testing::MakeWav(2.0);
  cut.resize(cut.size() - 8000);
  EXPECT_NEAR(*WavLength(cut), 1.0, 1e-2);
}

TEST(WavLength, RejectsWhatIsNoWav) {
  auto good = testing::MakeWav(1.0);
  auto no_fmt = good;
  no_fmt[12] = 'x';  // the format chunk is no longer recognised
  std::vector<std::vector<uint8_t>> bad = {{},
                                           {'R', 'I', 'F', 'F'},
                                           std::vector<uint8_t>(64, 0),
                                           no_fmt,
                                           std::vector<uint8_t>(good.begin(), good.begin() + 30)};
  for (auto& b : bad) EXPECT_FALSE(WavLength(b).has_value()) << b.size();
}

TEST(ClipFile, ReadsInsideTheFolderOnly) {
  auto dir = std::filesystem::temp_directory_path() / ("lantern_clip_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sound");
  auto wav = testing::MakeWav(0.5);
  std::ofstream(dir / "Sound" / "s_02.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), wav.size());
  EXPECT_EQ(ReadClipFile(dir.string(), "Sound/s_02"), wav);
  EXPECT_FALSE(ReadClipFile(dir.string(), "Sound/s_99"));
  for (const char* bad :
       {"../Sound/s_02", "Sound/../Sound/s_02", "/etc/passwd", "Sound\\s_02", "", "Sound//s_02"})
    EXPECT_FALSE(ReadClipFile((dir / "Sound").string(), bad)) << bad;
  std::filesystem::remove_all(dir);
}

TEST(SilentBackend, MusicPlaysForTheClipLength) {
  Engine::Get().ResetForTest();
  Audio::Get().ResetForTest();
  ClipSource = [](const std::string&) { return testing::MakeWav(1.0); };
  auto& music = Audio::Get().music;
  music.clip = LoadClip("Music/a");
  ClipSource = nullptr;
  ASSERT_TRUE(music.clip);
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  music.SetMute(true);  // a muted channel keeps playing
  Engine::Get().Advance(0.9);
  EXPECT_TRUE(music.isPlaying());
  Engine::Get().Advance(0.2);
  EXPECT_FALSE(music.isPlaying());
  music.Play();
  music.Stop();
  EXPECT_FALSE(music.isPlaying());
  Audio::Get().ResetForTest();
}

}  // namespace
}  // namespace lantern
