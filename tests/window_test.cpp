// The game's first screens as a player gets them: in a window under a virtual
// X server, and offscreen in a headless run; both write screenshots from a
// script, which must show something, and the login screen drawn after the
// patch screen must show its own pictures.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e_util.h"

namespace {

namespace fs = std::filesystem;

// The program's full path when it is on PATH, else empty.
std::string OnPath(const std::string& prog) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string p = path;
  size_t start = 0;
  while (start <= p.size()) {
    size_t colon = p.find(':', start);
    std::string d = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!d.empty() && access((fs::path(d) / prog).c_str(), X_OK) == 0) return (fs::path(d) / prog).string();
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

// Pixels that differ clearly from the top-left one.
int Drawn(const std::string& png, int* w, int* h) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return -1;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return -1;
  *w = rgba->w;
  *h = rgba->h;
  auto px = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto bg = px(0, 0);
  int n = 0;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      auto c = px(x, y);
      n += std::abs(c[0] - bg[0]) + std::abs(c[1] - bg[1]) + std::abs(c[2] - bg[2]) > 60;
    }
  SDL_FreeSurface(rgba);
  return n;
}

// The mean colour of a band of the picture (fractions of its height), or
// nothing when it cannot be read.
std::optional<std::array<double, 3>> BandMean(const std::string& png, double top, double bottom) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return std::nullopt;
  std::array<double, 3> sum{};
  long n = 0;
  for (int y = int(top * rgba->h); y < int(bottom * rgba->h); ++y)
    for (int x = 0; x < rgba->w; ++x, ++n) {
      const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
    }
  SDL_FreeSurface(rgba);
  if (n == 0) return std::nullopt;
  for (auto& v : sum) v /= double(n);
  return sum;
}

class FirstScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    lantern_ = e2e::BinDir() + "/lantern";
    shot_ = tmp_ / "login.png";
    e2e::WriteFile(tmp_ / "script.txt", "wait-scene Login 30\nscreenshot " + shot_ + "\nquit\n");
  }
  void ExpectShot(const e2e::RunResult& r) {
    ASSERT_EQ(r.exit_code, 0) << r.output;
    int w = 0, h = 0;
    int drawn = Drawn(shot_, &w, &h);
    ASSERT_GE(drawn, 0) << "no PNG: " << r.output;
    EXPECT_GT(h, w) << "portrait";
    EXPECT_GT(drawn, 200) << "the first screen is blank";
  }
  // The login screen after the patch screen has been drawn for a while (a
  // screenshot of it draws it headless too): its background band must look
  // like the one of a login screen drawn on its own (`reference`), not like
  // the white of pictures that were not found.
  void ExpectLoginPictures(const std::vector<std::string>& run_prefix, const std::vector<std::string>& flags,
                           const std::map<std::string, std::string>& env) {
    std::string reference = tmp_ / "reference.png", after = tmp_ / "after-patch.png";
    e2e::WriteFile(tmp_ / "alone.txt", "wait-scene Login 60\nwait 3\nscreenshot " + reference + "\nquit\n");
    e2e::WriteFile(tmp_ / "after.txt", "wait-scene Patch 30\nwait 0.2\nscreenshot " + tmp_ / "patch.png" +
                                           "\nwait-scene Login 60\nwait 3\nscreenshot " + after + "\nquit\n");
    auto alone =
        e2e::Run({lantern_, "--headless", "--virtual-clock", "--data-dir", tmp_ / "data1", "--server",
                  kNoServer, "--patch-server", kNoServer, "--script", tmp_ / "alone.txt"});
    ASSERT_EQ(alone.exit_code, 0) << alone.output;
    std::vector<std::string> argv = run_prefix;
    argv.push_back(lantern_);
    argv.insert(argv.end(), flags.begin(), flags.end());
    for (const std::string& a :
         std::vector<std::string>{"--data-dir", tmp_ / "data2", "--server", kNoServer, "--patch-server",
                                  kNoServer, "--script", tmp_ / "after.txt"})
      argv.push_back(a);
    auto r = e2e::Run(argv, env);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("Sprite not found"), std::string::npos) << r.output;
    auto want = BandMean(reference, 0.05, 0.3), got = BandMean(after, 0.05, 0.3);
    ASSERT_TRUE(want && got) << r.output;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR((*got)[c], (*want)[c], 30) << "channel " << c << " of the login background";
  }
  static constexpr const char* kNoServer = "http://127.0.0.1:9/";
  e2e::TempDir tmp_{"lantern-window"};
  std::string lantern_, shot_;
};

TEST_F(FirstScreen, ShowsInAWindow) {
  std::string xvfb = OnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  // GL drivers and D-Bus leak at exit, which is not ours to fix.
  auto r = e2e::Run(
      {xvfb, "-a", "-s", "-screen 0 720x1280x24", lantern_, "--data-dir", tmp_ / "data", "--script",
       tmp_ / "script.txt"},
      {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  ExpectShot(r);
  EXPECT_NE(r.output.find("Window "), std::string::npos) << r.output;
}

TEST_F(FirstScreen, LoginKeepsItsPicturesAfterThePatchScreenInAWindow) {
  std::string xvfb = OnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  ExpectLoginPictures(
      {xvfb, "-a", "-s", "-screen 0 720x1280x24"}, {},
      {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
}

TEST_F(FirstScreen, LoginKeepsItsPicturesAfterThePatchScreenHeadless) {
  ExpectLoginPictures({}, {"--headless", "--virtual-clock"}, {});
}

TEST_F(FirstScreen, ShowsOffscreenWhenHeadless) {
  auto r = e2e::Run({lantern_, "--headless", "--virtual-clock", "--data-dir", tmp_ / "data", "--script",
                     tmp_ / "script.txt"});
  ExpectShot(r);
  EXPECT_EQ(r.output.find("Window "), std::string::npos) << r.output;
}

// A session played in the window is recorded, and the recording replays
// headless to the same screen: the transfer popup open over the login
// screen, after it was opened, closed and opened again.
TEST(RecordedSession, ReplaysHeadlessToTheSameSceneAndTexts) {
  std::string xvfb = OnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  e2e::TempDir tmp{"lantern-record"};
  std::string lantern = e2e::BinDir() + "/lantern", recorded = tmp / "session.script";
  e2e::WriteFile(
      tmp / "play.txt",
      "wait-scene Login 60\ntap @OpenGetBackAccount 30\nwait-text \"Link code\" 10\n"
      "tap @OnClickClose 10\nwait 0.5\ntap @OpenGetBackAccount 30\nwait-text \"Link code\" 10\nquit\n");
  auto played = e2e::Run(
      {xvfb, "-a", "-s", "-screen 0 720x1280x24", lantern, "--data-dir", tmp / "data1", "--script",
       tmp / "play.txt", "--record", recorded},
      {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_EQ(played.exit_code, 0) << played.output;
  EXPECT_NE(played.output.find("Window "), std::string::npos) << played.output;
  std::string script = e2e::ReadFile(recorded);
  size_t taps = 0;
  for (size_t at = script.find("\ntap "); at != std::string::npos; at = script.find("\ntap ", at + 1)) ++taps;
  EXPECT_EQ(taps, 3u) << script;
  EXPECT_NE(script.find("wait-scene Login"), std::string::npos) << script;

  // The replay, then what the player saw at the end.
  e2e::WriteFile(recorded, script + "wait-text \"Link code\" 10\nexpect-shown **/Panel_InputTwo\nquit\n");
  auto replayed =
      e2e::Run({lantern, "--headless", "--virtual-clock", "--data-dir", tmp / "data2", "--script", recorded});
  EXPECT_EQ(replayed.exit_code, 0) << script << replayed.output;
}

}  // namespace
