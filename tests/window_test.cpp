// The game's first screen as a player gets it: in a window under a virtual
// X server, and offscreen in a headless run; both write a screenshot from a
// script, which must show something.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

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
  e2e::WriteFile(tmp / "play.txt",
                 "wait-scene Login 60\ntap @OpenGetBackAccount 30\nwait-text \"Link code\" 10\n"
                 "tap @OnClickClose 10\nwait 0.5\ntap @OpenGetBackAccount 30\nwait-text \"Link code\" 10\nquit\n");
  auto played = e2e::Run({xvfb, "-a", "-s", "-screen 0 720x1280x24", lantern, "--data-dir", tmp / "data1",
                          "--script", tmp / "play.txt", "--record", recorded},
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
