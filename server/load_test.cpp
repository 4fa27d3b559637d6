// Two hundred players at once on loopback, each with its own kept-alive
// connection, logging in and playing requests for a few seconds: every reply
// is a success and carries that player's own data, and the store is sound
// afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "server/test_server.h"

namespace lantern::server {
namespace {

// The store check at the end expects exactly this many player rows, so nothing else in the test
// may create a profile.
constexpr int kPlayers = 200;
constexpr double kPlaySeconds = 3.0;

TEST(LoadTest, TwoHundredPlayersAtOnceEachGetTheirOwnAnswers) {
  TestServer server;
  std::atomic<int> failures{0}, mixed{0}, requests{0};
  // A plain vector needs no lock here: thread n writes slot n alone, and the slots are read after
  // every thread has been joined.
  std::vector<std::string> problems(kPlayers);
  auto play = [&](int n) {
    const std::string udid = "load-" + std::to_string(n), name = "P" + std::to_string(n);
    httplib::Client cli("127.0.0.1", server.port());
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);
    cli.set_connection_timeout(10);
    cli.set_read_timeout(30);
    // A failed connection or an unreadable body comes back as an empty value instead of ending the
    // thread, which leaves the verdict to the caller.
    auto post = [&](const char* gateway, const char* ctrl, FormFields own = {}) -> json::Value {
      FormFields form{
          {"ctrl", ctrl}, {"cert_code", std::string(kDefaultCertCode)}, {"svn", "1.5"}, {"udid", udid}};
      form.insert(form.end(), own.begin(), own.end());
      ++requests;
      auto res = cli.Post((std::string("/") + gateway).c_str(), EncodeForm(form),
                          "application/x-www-form-urlencoded");
      if (!res) return json::Value();
      auto parsed = json::Parse(res->body);
      return parsed.ok() ? *parsed.value : json::Value();
    };
    auto check = [&](const json::Value& reply, const char* what) {
      if (ReplyCode(reply) == "200") return true;
      ++failures;
      if (problems[n].empty()) problems[n] = std::string(what) + ": " + json::Write(reply);
      return false;
    };
    if (!check(post("createprofile", "init_profile", {{"playername", name}, {"manname", "Hold"}}), "create"))
      return;
    json::Value first = post("login", "init_login");
    if (!check(first, "login")) return;
    // The link code of this first login is the reference: a later round that shows another code or
    // another name counts as mixed, not as failed.
    const int64_t link = first["link_code"].AsInt();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPlaySeconds);
    int round = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      json::Value login = post("login", "init_login");
      if (!check(login, "login")) return;
      if (login["user_profile"]["playername"].AsString() != name || login["link_code"].AsInt() != link)
        ++mixed;
      if (!check(post("chkitems", "chkitems"), "chkitems")) return;
      if (!check(post("getstagestatus", "getstagestatus"), "stages")) return;
      // The stage is passed in round 0 alone, because round++ short-circuits the post afterwards.
      // From then on the list holds two stages, so the size test below holds for later rounds too.
      if (round++ == 0 && !check(post("pass_stage", "pass_stage", {{"stage_id", "1000010"}}), "pass_stage"))
        return;
      // This reply does not go through check; a list of the wrong size is counted in mixed.
      json::Value stages = post("getstagestatus", "getstagestatus");
      if (stages["stages"].AsArray().size() != 2) ++mixed;
    }
  };
  std::vector<std::thread> threads;
  for (int n = 0; n < kPlayers; ++n) threads.emplace_back(play, n);
  for (auto& t : threads) t.join();
  for (const auto& p : problems) {
    if (!p.empty()) ADD_FAILURE() << p;
  }
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(mixed.load(), 0);
  // A player who finishes one round has sent 7 requests (create, two logins, items, stages, pass,
  // stages), so 200 players send at least 1400, above the bound of 1000.
  EXPECT_GT(requests.load(), kPlayers * 5);

  // Opens the database file beside the running server, so the checks see what was really stored
  // and not what the replies claimed.
  Database db(server.options().db_path);
  Statement check = db.Prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check.Step());
  EXPECT_EQ(check.Text(0), "ok");
  Statement count = db.Prepare("SELECT COUNT(*) FROM players");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.Int(0), kPlayers);
}

}  // namespace
}  // namespace lantern::server
