// The lantern-server program itself: it prints where it listens, serves, and
// stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "engine/json/value.h"
#include "server/config.h"
#include "server/form.h"

namespace lantern::server {
namespace {

TEST(ExecutableTest, PrintsItsPortsServesAndStopsOnSigterm) {
  // The program is built into the same folder as this test program.
  const char* env_dir = std::getenv("LANTERN_BIN_DIR");
  std::filesystem::path bin_dir = env_dir ? std::filesystem::path(env_dir)
                                          : std::filesystem::read_symlink("/proc/self/exe").parent_path();
  if (!std::filesystem::exists(bin_dir / "lantern-server")) GTEST_SKIP() << "lantern-server not built";
  std::string tmpl = (std::filesystem::temp_directory_path() / "lantern-exe-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::filesystem::path dir = tmpl;
  std::string exe = (bin_dir / "lantern-server").string();
  std::string db = (dir / "s.db").string();

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(exe.c_str(), exe.c_str(), "--port", "0", "--patch-port", "0", "--db", db.c_str(), "--fast-hash",
          static_cast<char*>(nullptr));
    _exit(127);
  }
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
  waitpid(pid, &status, 0);
  fclose(f);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lantern::server
