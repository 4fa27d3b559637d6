// The lantern-server program itself: it prints where it listens, serves, and
// stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/json/value.h"
#include "server/config.h"
#include "server/form.h"

// Declared outside the namespaces so that it names the C library's variable; inside one it would
// be a different symbol. The child inherits this environment.
extern char** environ;

namespace lantern::server {
namespace {

TEST(ExecutableTest, PrintsItsPortsServesAndStopsOnSigterm) {
  // The program is built into the same folder as this test program.
  const char* env_dir = std::getenv("LANTERN_BIN_DIR");
  std::filesystem::path bin_dir = env_dir ? std::filesystem::path(env_dir)
                                          : std::filesystem::read_symlink("/proc/self/exe").parent_path();
  if (!std::filesystem::exists(bin_dir / "lantern-server")) GTEST_SKIP() << "lantern-server not built";
  // mkdtemp replaces the XXXXXX in place, so the string must be writable and is read as the path
  // only afterwards.
  std::string tmpl = (std::filesystem::temp_directory_path() / "lantern-exe-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::filesystem::path dir = tmpl;
  std::string exe = (bin_dir / "lantern-server").string();
  std::string db = (dir / "s.db").string();

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // posix_spawn rather than fork: nothing runs in the child before exec.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in this order: the pipe's write end must become stdout before the
  // original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  // Port 0 lets the system pick free ports, so the test can't collide with another server; the
  // printed line tells which were chosen. args points into these strings, so they must stay alive
  // and unchanged until the spawn.
  std::vector<std::string> argv_text = {exe, "--port", "0", "--patch-port", "0", "--db", db, "--fast-hash"};
  std::vector<char*> args;
  for (auto& a : argv_text) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);
  // With the parent's copy of the write end closed, fgets sees end of file if the child exits
  // without printing, instead of waiting forever.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[256] = {};
  bool got = fgets(line, sizeof line, f) != nullptr;
  std::cmatch m;
  bool ok =
      got &&
      std::regex_search(
          line, m,
          std::regex(R"(^lantern-server listening on 127\.0\.0\.1:(\d+) \(patch 127\.0\.0\.1:(\d+)\))"));
  // EXPECT rather than ASSERT, so that a wrong line still reaches the kill and waitpid below.
  EXPECT_TRUE(ok) << line;
  if (ok) {
    httplib::Client cli("127.0.0.1", std::stoi(m[1].str()));
    cli.set_read_timeout(10);
    auto res = cli.Post("/login",
                        EncodeForm({{"ctrl", "init_login"},
                                    {"cert_code", std::string(kDefaultCertCode)},
                                    {"svn", "1.5"},
                                    {"udid", "exe"}}),
                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    auto reply = json::Parse(res->body);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ((*reply.value)["available"].AsInt(-1), 0);
  }
  kill(pid, SIGTERM);
  int status = 0;
  // Waits for the child to end before the pipe's read end is closed and its database folder
  // removed; late output therefore can't raise SIGPIPE in it.
  waitpid(pid, &status, 0);
  fclose(f);
  // A process ended by SIGTERM's default action counts as signalled, not exited, so this passes
  // only if the program handled the signal and returned 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lantern::server
