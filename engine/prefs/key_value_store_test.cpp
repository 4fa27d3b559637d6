/*
 * Exercises the store through its public calls against real files in temporary folders. Reopening
 * a folder shows what reached the file, and captured log lines show which recovery path the
 * constructor took. The kill test runs this program a second time as a writer, which reports
 * finished rounds through a pipe; the parent kills it and compares the store with the last report.
 * The remaining tests start from a damaged file or an unusable folder.
 */
#include "engine/prefs/key_value_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/prefs_test_util.h"

namespace lantern::prefs {
namespace {

using testing::TempFolder;

// The inner block destroys the first store, so the later reads come from the file and not from the
// connection that wrote them.
TEST(KeyValueStore, KeepsTextsAndIntegersAcrossReopen) {
  TempFolder dir("kv");
  {
    KeyValueStore kv(dir.path());
    EXPECT_FALSE(kv.HasKey("LinkCode"));
    EXPECT_EQ(kv.GetInt("LinkCode", -1), -1);
    EXPECT_EQ(kv.GetString("Bulletin", "2000-1-1 01:01:01Z"), "2000-1-1 01:01:01Z");
    EXPECT_TRUE(kv.SetInt("LinkCode", 123456789012LL));
    EXPECT_TRUE(kv.SetString("Language", "zh_CHT"));
    // The explicit length of 12 (7 bytes of JSON, a zero byte, 4 of tail) carries the text past
    // the zero byte, where a C string would stop.
    EXPECT_TRUE(kv.SetString("AssetVerData", std::string("{\"a\":1}\0tail", 12)));
    EXPECT_TRUE(kv.SetString("Empty", ""));
    EXPECT_TRUE(kv.SetInt("MusicMute", 1));
    EXPECT_TRUE(kv.SetInt("MusicMute", 0));
  }
  KeyValueStore kv(dir.path());
  EXPECT_EQ(kv.GetInt("LinkCode"), 123456789012LL);
  EXPECT_EQ(kv.GetString("Language"), "zh_CHT");
  EXPECT_EQ(kv.GetString("AssetVerData"), std::string("{\"a\":1}\0tail", 12));
  EXPECT_TRUE(kv.HasKey("Empty"));
  EXPECT_EQ(kv.GetString("Empty", "x"), "");
  // The unused default 5 tells a stored 0 from an absent key.
  EXPECT_EQ(kv.GetInt("MusicMute", 5), 0);
  // The other kind reads as absent.
  EXPECT_EQ(kv.GetString("LinkCode", "none"), "none");
  EXPECT_EQ(kv.GetInt("Language", 7), 7);

  EXPECT_TRUE(kv.DeleteKey("LinkCode"));
  EXPECT_FALSE(kv.HasKey("LinkCode"));
  EXPECT_TRUE(kv.DeleteKey("never-there"));
  EXPECT_TRUE(kv.HasKey("Language"));
  EXPECT_TRUE(kv.DeleteAll());
  EXPECT_FALSE(kv.HasKey("Language"));
  EXPECT_FALSE(kv.HasKey("MusicMute"));
}

TEST(KeyValueStore, KeysAreDataNotSql) {
  TempFolder dir("kv");
  KeyValueStore kv(dir.path());
  // Pasted into the SQL text, this key would close the literal and empty the table; "keep"
  // surviving shows that it was bound as a value.
  const std::string key = "x'); DELETE FROM prefs; --";
  EXPECT_TRUE(kv.SetInt("keep", 1));
  EXPECT_TRUE(kv.SetString(key, "v"));
  EXPECT_EQ(kv.GetString(key), "v");
  EXPECT_TRUE(kv.DeleteKey(key));
  EXPECT_EQ(kv.GetInt("keep"), 1);
}

// The writer of the test below runs in a process of its own: this same
// program, started with posix_spawn (a fork of a process that may have
// threads must not allocate before exec), with the folder in this variable.
// It reports each write that returned on descriptor 3 until it is killed.
constexpr const char* kWriterFolder = "LANTERN_KV_WRITER_FOLDER";

// Round i adds a new integer key but reuses 40 text keys: round 45 writes n45 = 45 and 45 letters
// 't' under s5. The number is reported only after both writes returned true. The 20 second limit
// ends a writer that nobody kills, and _exit keeps it from returning into the test.
[[noreturn]] void RunWriter(const std::string& folder) {
  KeyValueStore kv(folder);
  auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int32_t i = 0; std::chrono::steady_clock::now() < stop; ++i) {
    bool ok = kv.SetInt("n" + std::to_string(i), i) &&
              kv.SetString("s" + std::to_string(i % 40), std::string(size_t(i % 300), char('a' + i % 26)));
    if (!ok || ::write(3, &i, sizeof i) != sizeof i) ::_exit(1);
  }
  ::_exit(0);
}

pid_t SpawnWriter(const std::string& folder, int report_fd) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kWriterFolder) + "=" + folder);
  // The pointers are taken only once env is complete, since a growing vector may move its strings
  // and leave them dangling.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The filter makes the new process run just the kill test, whose first line turns it into the
  // writer.
  std::string exe = "/proc/self/exe",
              filter = "--gtest_filter=KeyValueStore.WritesThatReturnedSurviveSigkill";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on descriptor 3 does not inherit close-on-exec, so it stays open in the writer
  // while the pipe's original descriptors close.
  posix_spawn_file_actions_adddup2(&actions, report_fd, 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Every write that returned before the writer was killed is there afterwards.
TEST(KeyValueStore, WritesThatReturnedSurviveSigkill) {
  if (const char* folder = std::getenv(kWriterFolder)) RunWriter(folder);
  TempFolder dir("kv");
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  // The parent drops its own write end right after the spawn; otherwise reads from the pipe would
  // not reach end of file once the writer is dead.
  pid_t child = SpawnWriter(dir.path(), fds[1]);
  ::close(fds[1]);
  ASSERT_GT(child, 0);
  // Stops after round 150 is reported, or earlier if the pipe ends.
  int32_t last = -1, got;
  while (last < 150 && ::read(fds[0], &got, sizeof got) == sizeof got) last = got;
  ::kill(child, SIGKILL);
  // Reports sent before the kill may still sit in the pipe, so they are drained once the writer is
  // reaped, and last becomes the final acknowledged round.
  int status = 0;
  ::waitpid(child, &status, 0);
  while (::read(fds[0], &got, sizeof got) == sizeof got) last = got;
  ::close(fds[0]);
  // A writer that failed a write or ran out its time exits by itself and is caught here.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was killed mid-run";
  ASSERT_GE(last, 150);

  LogCapture log;
  KeyValueStore kv(dir.path());
  for (int32_t i = 0; i <= last; ++i) {
    ASSERT_EQ(kv.GetInt("n" + std::to_string(i), -1), i) << i;
  }
  auto text_of = [](int32_t i) { return std::string(size_t(i % 300), char('a' + i % 26)); };
  // Only the newest 39 text keys have a certain value. With last = 150 these are rounds 112 to
  // 150.
  for (int32_t i = std::max(0, last - 38); i <= last; ++i) {
    EXPECT_EQ(kv.GetString("s" + std::to_string(i % 40)), text_of(i));
  }
  // The writer may have finished one more round before the kill without
  // reporting it; that round rewrites the oldest text key of the window.
  if (last >= 39) {
    // With last = 150 the key is s31, written by round 111 (111 times 'h') and again by an
    // unreported round 151 (151 times 'v'). The two lengths tell them apart.
    std::string oldest = kv.GetString("s" + std::to_string((last - 39) % 40));
    EXPECT_TRUE(oldest == text_of(last - 39) || oldest == text_of(last + 1)) << oldest.size();
  }
  // No such warning means the file the killed writer left was opened as sound, not replaced by an
  // empty one.
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "set aside"));
  EXPECT_TRUE(kv.SetInt("after", 1));
}

TEST(KeyValueStore, AnUnreadableFileIsSetAsideAndAFreshOneStarted) {
  // The first sample lacks SQLite's header text; the second has the right 16 bytes and then 4080
  // of filler, so a check of the header text alone would let it pass.
  for (const std::string& garbage : {std::string("this is not a database at all, just text written over it"),
                                     std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')}) {
    TempFolder dir("kv");
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the store opens it.
    std::ofstream(dir.path() / "prefs.sqlite", std::ios::binary) << garbage;
    LogCapture log;
    KeyValueStore kv(dir.path());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "set aside as")) << garbage.substr(0, 10);
    EXPECT_FALSE(kv.HasKey("Language"));
    EXPECT_TRUE(kv.SetString("Language", "zh_CHS"));
    EXPECT_EQ(kv.GetString("Language"), "zh_CHS");
    // Checked after the new store has been written to, so matching bytes also show that those
    // writes left the old file alone.
    bool kept = false;
    for (auto& [name, bytes] : dir.Contents()) {
      if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && bytes == garbage) kept = true;
    }
    EXPECT_TRUE(kept) << "the old file is kept beside the new one";
  }
}

TEST(KeyValueStore, AFolderThatCannotHoldAStoreKeepsValuesInMemory) {
  TempFolder dir("kv");
  std::ofstream(dir.path() / "blocker") << "a file where the folder should be";
  LogCapture log;
  // The folder argument is a regular file, so no store file can exist below it: nothing is set
  // aside, and Open goes on to the memory database.
  KeyValueStore kv(dir.path() / "blocker");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "in memory only"));
  // The fallback must still take writes and read them back while the store lives.
  EXPECT_TRUE(kv.SetInt("Tutorial", 3));
  EXPECT_EQ(kv.GetInt("Tutorial"), 3);
}

}  // namespace
}  // namespace lantern::prefs
