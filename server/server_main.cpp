// lantern-server: the local game server and patch server, or with "admin" a
// command on its database.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/log/log.h"
#include "server/admin.h"
#include "server/options.h"
#include "server/server_app.h"

int main(int argc, char** argv) {
  using namespace lantern::server;
  CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (cl.help) {
    std::cout << UsageText();
    return 0;
  }
  if (!cl.error.empty()) {
    std::cerr << "lantern-server: " << cl.error << '\n' << UsageText();
    return 2;
  }
  if (cl.admin) return RunAdmin(cl.admin->db_path, cl.admin->command, std::cout, std::cerr);
  // The packed content beside the programs, as the client's built-in folder.
  if (cl.serve->content_dir.empty()) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    cl.serve->content_dir = (exe.parent_path() / ".." / "content" / "sheets").lexically_normal().string();
  }

  // SIGINT and SIGTERM are taken by a waiting thread (here: main), so the
  // servers stop and the store closes cleanly.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  auto app = ServerApp::Start(*cl.serve, &error);
  if (!app) {
    lantern::Log::Error("lantern-server: " + error);
    return 1;
  }
  std::printf("lantern-server listening on %s:%d (patch %s:%d)\n", cl.serve->host.c_str(), app->port(),
              cl.serve->host.c_str(), app->patch_port());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stop_signals, &sig);
  lantern::Log::Info("lantern-server stopping");
  app->Stop();
  return 0;
}
