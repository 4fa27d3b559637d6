/*
 * Tests the log through its public calls, with real files in the temporary directory for rotation,
 * buffering and exit, and the history in memory for its caps. The log is one shared state per
 * process, so the tests put back what they change: the fixture closes the file and turns stderr on
 * again, and the history test restores the default limits. Checks that depend on time are either
 * left out on a slow run or polled up to a deadline.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace lantern {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("lantern_log_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::SetStderr(false);
  }
  void TearDown() override {
    // Closes the file before its directory is removed, so later tests do not log into it.
    Log::SetFile("");
    Log::SetStderr(true);
    fs::remove_all(dir);
  }
  fs::path dir;
  fs::path file() const { return dir / "lantern.log"; }
};

TEST_F(LogFileTest, TheFileIsRotatedUnderItsCapKeepingAFewOldFiles) {
  const uint64_t cap = 256 << 10;
  Log::SetFile(file().string(), cap, 2);
  const std::string line(1000, 'x');
  // A line is a little over 1000 bytes, so the loop writes about 1 MB, nearly four times the cap
  // of 262144. That fills the current file and both old ones and pushes the oldest out.
  for (int i = 0; i < 1000; ++i) Log::Info(line + std::to_string(i));
  // One huge line (a body nobody cut) is cut in the file too.
  Log::Info(std::string(1 << 20, 'y'));
  Log::Flush();

  EXPECT_TRUE(fs::exists(file()));
  EXPECT_TRUE(fs::exists(dir / "lantern.log.1"));
  EXPECT_TRUE(fs::exists(dir / "lantern.log.2"));
  EXPECT_FALSE(fs::exists(dir / "lantern.log.3"));
  uint64_t total = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    EXPECT_LE(fs::file_size(e.path()), cap) << e.path();
    total += fs::file_size(e.path());
  }
  EXPECT_LE(total, 3 * cap);
  std::string last = Read(file());
  EXPECT_NE(last.find("(1048576 bytes in all)"), std::string::npos);
  // The huge line may have set off a rotation, so the last ordinary line can be in either of the
  // two newest files.
  EXPECT_NE((Read(dir / "lantern.log.1") + last).find(line + "999\n"), std::string::npos);
}

TEST_F(LogFileTest, LinesAreBufferedAndAWarningOrErrorWritesThemAtOnce) {
  auto start = std::chrono::steady_clock::now();
  Log::SetFile(file().string());
  Log::Info("first");
  Log::Info("second");
  // Within a quarter of a second the lines wait in the buffer.
  const std::string early = Read(file());
  // On a slow machine the 250 ms may be over before the read, and the lines rightly on disk; the
  // check is made only when under 200 ms have passed.
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200)) {
    EXPECT_EQ(early, "");
  }
  Log::Warning("trouble");
  EXPECT_EQ(Read(file()), "first\nsecond\n[warning] trouble\n");
  Log::Info("then");
  Log::Error("broken");
  EXPECT_EQ(Read(file()), "first\nsecond\n[warning] trouble\nthen\n[error] broken\n");

  // A quiet log still reaches the file, without another line or a flush.
  Log::Info("quiet");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Read(file()).find("quiet") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(Read(file()).find("quiet\n"), std::string::npos);
}

// Lines still buffered when the program ends reach the file.
TEST(LogAtExit, BufferedLinesAreWrittenWhenTheProgramEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child is this program started again, running this test from its
  // start: the file's name goes to it in the environment.
  if (!std::getenv("LANTERN_LOG_EXIT_FILE")) {
    // The name holds the parent's process id. The child has another id, so it must use the
    // inherited name rather than build its own.
    fs::path name = fs::temp_directory_path() / ("lantern_log_exit_" + std::to_string(::getpid()) + ".log");
    ::setenv("LANTERN_LOG_EXIT_FILE", name.c_str(), 1);
  }
  const fs::path file = std::getenv("LANTERN_LOG_EXIT_FILE");
  fs::remove(file);
  EXPECT_EXIT(
      {
        Log::SetStderr(false);
        Log::SetFile(std::getenv("LANTERN_LOG_EXIT_FILE"));
        Log::Info("the last line");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  ::unsetenv("LANTERN_LOG_EXIT_FILE");
  EXPECT_EQ(Read(file), "the last line\n");
  fs::remove(file);
}

TEST(LogHistory, KeptLinesAreCappedByBytesAsWellAsByCount) {
  Log::SetStderr(false);
  Log::ClearHistory();
  Log::SetHistoryLimits(50, 10000);
  const size_t before = Log::Count();
  // Each line is 999 letters and one mark, 1000 bytes, so ten of them fill the byte cap long
  // before the count cap of 50 matters.
  for (int i = 0; i < 30; ++i) Log::Info(std::string(999, 'a' + i % 26) + "!");
  auto kept = Log::Snapshot();
  size_t bytes = 0;
  for (auto& l : kept) bytes += l.text.size();
  EXPECT_LE(bytes, 10000u);
  EXPECT_EQ(kept.size(), 10u);
  EXPECT_EQ(Log::Count(), before + 30) << "dropped lines still count";
  // The last line has index 29 from the start, and 29 % 26 is 3, so it is a run of the letter d.
  EXPECT_TRUE(Log::ContainsSince(std::string(999, 'a' + 29 % 26) + "!", before + 29));

  // Fifty lines of 5 bytes are only 250 bytes, so here the count cap decides.
  for (int i = 0; i < 80; ++i) Log::Info("short");
  EXPECT_EQ(Log::Snapshot().size(), 50u);
  Log::SetHistoryLimits(kLogHistoryMaxLines, kLogHistoryMaxBytes);
  Log::SetStderr(true);
}

TEST(LogExcerpt, KeepsTheFirstBytesAndTellsTheSize) {
  EXPECT_EQ(LogExcerpt("short body"), "short body");
  EXPECT_EQ(LogExcerpt(std::string(4096, 'x')), std::string(4096, 'x'));
  std::string big = LogExcerpt(std::string(5000, 'x'));
  EXPECT_EQ(big, std::string(4096, 'x') + "... (5000 bytes in all)");
  // Never half a character: "é" is two bytes, the cut falls between them.
  std::string text = std::string(4095, 'a') + "\xC3\xA9" + std::string(100, 'b');
  // The size told is that of the whole body: 4095 + 2 + 100 = 4197.
  EXPECT_EQ(LogExcerpt(text), std::string(4095, 'a') + "... (4197 bytes in all)");
}

}  // namespace
}  // namespace lantern
