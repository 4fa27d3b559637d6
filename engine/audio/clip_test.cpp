/*
 * Checks the length readers on small sounds built in memory, the file reader on a temporary
 * folder, and the silent backend on the engine's clock. The length tests also trim or damage good
 * files, expecting a shorter length or none. The backend test works on global state, so it resets
 * the engine and audio first and clears the clip source after loading.
 */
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
  // The extra chunk has an odd size of 3, so its padding byte must be skipped too for the data to
  // be found.
  EXPECT_NEAR(*WavLength(testing::MakeWav(1.0, true)), 1.0, 1e-3);
  // A cut-off file plays only the bytes it holds.
  auto cut = testing::MakeWav(2.0);
  // At 8000 bytes a second this removes one second, while the header still claims two.
  cut.resize(cut.size() - 8000);
  EXPECT_NEAR(*WavLength(cut), 1.0, 1e-2);
}

// A page: "OggS", version, type, granule (8 bytes), serial, sequence, CRC
// (left 0: lengths do not check it), one segment of the payload's size.
std::vector<uint8_t> OggPage(uint64_t granule, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> p = {'O', 'g', 'g', 'S', 0, 0};
  for (int i = 0; i < 8; ++i) p.push_back(uint8_t(granule >> (8 * i)));
  p.insert(p.end(), 12, 0);
  p.push_back(1);
  // The size has to fit this single table byte, so a payload may hold at most 255 bytes.
  p.push_back(uint8_t(payload.size()));
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

TEST(OggVorbisLength, CountsTheLastPagesSamplesAtTheHeadersRate) {
  std::vector<uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x44, 0xAC, 0, 0};  // 44100 Hz
  id.resize(30, 0);
  auto file = OggPage(0, id);
  // The last page has the all-ones position, which means no packet ends there, so the page before
  // it decides: 110250 / 44100 = 2.5 s.
  for (auto& page : {OggPage(44100, {1, 2, 3}), OggPage(110250, {4, 5}), OggPage(~uint64_t{0}, {6})})
    file.insert(file.end(), page.begin(), page.end());
  ASSERT_TRUE(OggVorbisLength(file));
  EXPECT_NEAR(*OggVorbisLength(file), 2.5, 1e-9);

  auto no_rate = file;
  // The packet starts at byte 28 with its rate 12 bytes further on. Only the two low bytes of
  // 44100 are non-zero, so clearing these makes the rate 0.
  no_rate[27 + 1 + 12] = 0;
  no_rate[27 + 1 + 13] = 0;
  std::vector<uint8_t> cut(file.begin(), file.begin() + 30);
  for (auto& b : {no_rate, cut, testing::MakeWav(1.0), std::vector<uint8_t>{'O', 'g', 'g', 'S'}})
    EXPECT_FALSE(OggVorbisLength(b).has_value()) << b.size();
}

TEST(WavLength, RejectsWhatIsNoWav) {
  auto good = testing::MakeWav(1.0);
  auto no_fmt = good;
  no_fmt[12] = 'x';  // the format chunk is no longer recognised
  // The last case stops at 30 bytes, inside the format chunk's body, which spans bytes 20 to 35.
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
  // The base here is the Sound folder itself, so without the name check "../Sound/s_02" would find
  // the real file.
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
  // The source is global and would otherwise serve this clip to later loads.
  ClipSource = nullptr;
  ASSERT_TRUE(music.clip);
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  music.SetMute(true);  // a muted channel keeps playing
  Engine::Get().Advance(0.9);
  EXPECT_TRUE(music.isPlaying());
  // 0.9 + 0.2 = 1.1 s, past the clip's one second.
  Engine::Get().Advance(0.2);
  EXPECT_FALSE(music.isPlaying());
  music.Play();
  music.Stop();
  EXPECT_FALSE(music.isPlaying());
  Audio::Get().ResetForTest();
}

}  // namespace
}  // namespace lantern
