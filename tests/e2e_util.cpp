/*
 * Starts the built programs as child processes for the end-to-end tests and handles the files they
 * need. Run puts together the child's environment and arguments, spawns it with both output
 * streams going to one temporary file, polls until it ends or the deadline passes, and returns the
 * exit code with the file's text. TempDir makes the folder a test works in and, when it goes out
 * of scope, asks gtest how the running test stands before it removes it.
 */
#include "e2e_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "engine/assets/read_file.h"

namespace fs = std::filesystem;

extern char** environ;

namespace e2e {

std::string BinDir() {
  // The test programs are built beside the programs they run.
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("build/debug/bin") : self.parent_path().string();
}

std::string SourceDir() {
  return LANTERN_SOURCE_DIR;
}

TempDir::TempDir(const std::string& tag) {
  std::string templ = (fs::temp_directory_path() / (tag + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer that ends
  // in a zero.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back(0);
  char* made = mkdtemp(buf.data());
  path_ = made ? made : templ;
}

TempDir::~TempDir() {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info && info->result() && info->result()->Failed()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

RunResult Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              double timeout_seconds) {
  RunResult r;
  char out_name[] = "/tmp/lantern-run-XXXXXX";
  int out_fd = mkstemp(out_name);
  if (out_fd < 0) return r;
  // posix_spawn, not fork: the test process has threads (servers, the HTTP
  // client), and a forked child may only call async-signal-safe functions
  // before exec. Everything the child needs is built here, before the spawn.
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    std::string_view kv(*e);
    std::string key(kv.substr(0, kv.find('=')));
    // A name given in env replaces the inherited one: with LANG=C outside and LANG=en_US.UTF-8 in
    // env, the child gets only the second.
    if (!env.count(key)) env_text.emplace_back(kv);
  }
  for (auto& [k, v] : env) env_text.push_back(k + "=" + v);
  std::vector<char*> envp, args;
  // Pointers are taken once env_text is complete; a vector that still grew would move its strings
  // and leave them dangling.
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_text(argv.begin(), argv.end());
  for (auto& a : argv_text) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With a file in place of a pipe the child can write any amount without blocking, although
  // nobody reads until it has ended.
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group: a timeout kills all of it
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, args[0], &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) {
    close(out_fd);
    unlink(out_name);
    r.output = "cannot start " + argv_text[0] + ": " + std::strerror(spawned);
    return r;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      // The negative pid addresses the whole group; the waitpid after it reaps the child.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (status != -1 && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  close(out_fd);
  r.output = ReadFile(out_name);
  unlink(out_name);
  return r;
}

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  return lantern::ReadFileText(path);
}

}  // namespace e2e
