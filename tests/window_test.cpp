// The game's first screen as a player gets it: in a window under a virtual
// X server, and offscreen in a headless run; both write a screenshot from a
// script, which must show something.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  int code = -1;
  std::string output;
};

// Runs a program with the given environment changes (an empty value removes
// the variable), its output going to a file in `dir`.
ChildRun Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
          const fs::path& dir) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (auto& [k, val] : env) replaced |= v.rfind(k + "=", 0) == 0;
    if (!replaced) vars.push_back(v);
  }
  for (auto& [k, val] : env)
    if (!val.empty()) vars.push_back(k + "=" + val);
  std::vector<char*> envp, args;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> a = argv;
  for (auto& s : a) args.push_back(s.data());
  args.push_back(nullptr);
  fs::path out = dir / "output.txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  ChildRun r;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  std::ifstream in(out);
  r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

bool OnPath(const std::string& prog) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  size_t start = 0;
  while (start <= p.size()) {
    size_t colon = p.find(':', start);
    std::string d = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!d.empty() && access((fs::path(d) / prog).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return false;
}

// Pixels that differ clearly from the top-left one.
int Drawn(const fs::path& png, int* w, int* h) {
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
    const char* bin = std::getenv("LANTERN_BIN_DIR");
    ASSERT_TRUE(bin) << "LANTERN_BIN_DIR is not set";
    lantern_ = fs::path(bin) / "lantern";
    dir_ = fs::temp_directory_path() / ("lantern_window_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    shot_ = dir_ / "login.png";
    std::ofstream(dir_ / "script.txt") << "wait-scene Login 30\nscreenshot " << shot_.string() << "\nquit\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void ExpectShot(const ChildRun& r) {
    ASSERT_EQ(r.code, 0) << r.output;
    int w = 0, h = 0;
    int drawn = Drawn(shot_, &w, &h);
    ASSERT_GE(drawn, 0) << "no PNG: " << r.output;
    EXPECT_GT(h, w) << "portrait";
    EXPECT_GT(drawn, 200) << "the first screen is blank";
  }
  fs::path lantern_, dir_, shot_;
};

TEST_F(FirstScreen, ShowsInAWindow) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  // GL drivers and D-Bus leak at exit, which is not ours to fix.
  ChildRun r = Spawn({"timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 720x1280x24", lantern_.string(), "--data-dir",
                 (dir_ / "data").string(), "--script", (dir_ / "script.txt").string()},
                {{"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}}, dir_);
  ExpectShot(r);
  EXPECT_NE(r.output.find("Window "), std::string::npos) << r.output;
}

TEST_F(FirstScreen, ShowsOffscreenWhenHeadless) {
  ChildRun r = Spawn({lantern_.string(), "--headless", "--virtual-clock", "--data-dir", (dir_ / "data").string(),
                 "--script", (dir_ / "script.txt").string()},
                {}, dir_);
  ExpectShot(r);
  EXPECT_EQ(r.output.find("Window "), std::string::npos) << r.output;
}

}  // namespace
