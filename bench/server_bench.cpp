// lantern-server against a trivial responder on the same HTTP library, in one
// run: round trips per second of "login + item list" (init_login, then
// chkitems) from one client, and from eight clients at once (each its own
// player on its own kept-alive connection). Prints lantern-server's
// single-client rate over the responder's (target >= 0.6) and its eight-client
// rate over its single-client rate (target >= 3).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "server/config.h"
#include "server/form.h"
#include "server/server_app.h"

namespace fs = std::filesystem;
using namespace lantern::server;

namespace {

constexpr double kSeconds = 3.0;

std::string Form(const std::string& ctrl, const std::string& udid) {
  return EncodeForm(
      {{"ctrl", ctrl}, {"cert_code", std::string(kDefaultCertCode)}, {"svn", "1.5"}, {"udid", udid}});
}

// Pairs of login + item list per second from `clients` clients at once.
double PairsPerSecond(int port, int clients) {
  std::atomic<long> pairs{0};
  std::atomic<bool> failed{false};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSeconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client cli("127.0.0.1", port);
      cli.set_keep_alive(true);
      cli.set_tcp_nodelay(true);
      cli.set_read_timeout(10);
      const std::string udid = "bench-" + std::to_string(c);
      const std::string login = Form("init_login", udid), items = Form("chkitems", udid);
      while (std::chrono::steady_clock::now() < deadline) {
        auto a = cli.Post("/login", login, "application/x-www-form-urlencoded");
        auto b = cli.Post("/chkitems", items, "application/x-www-form-urlencoded");
        if (!a || !b || a->status != 200 || b->status != 200) {
          failed = true;
          return;
        }
        ++pairs;
      }
    });
  }
  for (auto& t : threads) t.join();
  if (failed) std::fprintf(stderr, "an exchange failed\n");
  return static_cast<double>(pairs.load()) / kSeconds;
}

}  // namespace

int main() {
  lantern::Log::SetStderr(false);
  fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path tmp = fs::temp_directory_path() / ("server_bench_" + std::to_string(::getpid()));
  fs::create_directories(tmp);

  // The trivial responder: the same library and socket settings, fixed replies.
  httplib::Server trivial;
  trivial.set_tcp_nodelay(true);
  trivial.set_keep_alive_max_count(100000);
  trivial.Post(R"(/(.*))", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"error_code":"200","error_msg":"","rnd_code":1})", "application/json");
  });
  int trivial_port = trivial.bind_to_any_port("127.0.0.1");
  std::thread trivial_thread([&] { trivial.listen_after_bind(); });

  ServeOptions options;
  options.host = "127.0.0.1";
  options.db_path = (tmp / "bench.db").string();
  options.content_dir = (exe / ".." / "content" / "sheets").lexically_normal().string();
  options.cert_code = std::string(kDefaultCertCode);
  options.fast_hash = true;
  std::string error;
  auto app = ServerApp::Start(options, &error);
  if (!app) {
    std::fprintf(stderr, "lantern-server did not start: %s\n", error.c_str());
    return 1;
  }
  {
    httplib::Client cli("127.0.0.1", app->port());
    for (int c = 0; c < 8; ++c) {
      const std::string udid = "bench-" + std::to_string(c);
      cli.Post("/createprofile", Form("init_profile", udid) + "&playername=Bench&manname=Hold",
               "application/x-www-form-urlencoded");
      cli.Post("/login", Form("init_login", udid), "application/x-www-form-urlencoded");
    }
  }
  while (!trivial.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  double trivial_one = PairsPerSecond(trivial_port, 1);
  double lantern_one = PairsPerSecond(app->port(), 1);
  double lantern_eight = PairsPerSecond(app->port(), 8);
  double trivial_eight = PairsPerSecond(trivial_port, 8);
  std::printf("login + item list, pairs per second:\n");
  std::printf("  trivial responder  1 client: %9.0f   8 clients: %9.0f\n", trivial_one, trivial_eight);
  std::printf("  lantern-server     1 client: %9.0f   8 clients: %9.0f\n", lantern_one, lantern_eight);
  std::printf("single client, lantern-server / trivial: %.2f (target >= 0.6)\n", lantern_one / trivial_one);
  std::printf("lantern-server, 8 clients / 1 client:    %.2f (target >= 3)\n", lantern_eight / lantern_one);

  app.reset();
  trivial.stop();
  trivial_thread.join();
  fs::remove_all(tmp);
  return 0;
}
