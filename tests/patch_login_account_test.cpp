// Login and account end to end: the headless client against the local game
// server, from the first start of a device to the first tutorial stage, a
// returning player, one past the tutorial, and the account transfer.
#include <cstdint>
#include <ctime>
#include <map>
#include <sstream>

#include "patch_login_fixture.h"
#include "server/test_server.h"

namespace {

using patch_login::ClientE2E;
namespace fs = std::filesystem;

using patch_login::kNewPlayer;
using patch_login::TransferScript;

class AccountE2E : public patch_login::PackedServerE2E {
 protected:
  int Play(const std::string& script, int device = 0, const std::map<std::string, std::string>& env = {}) {
    return RunClient(script, server.base_url(), server.patch_base_url(), device, 60, env);
  }
  // The admin command of the server binary on the server's database.
  std::string Admin(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {(fs::path(e2e::BinDir()) / "lantern-server").string(), "admin", "--db",
                                     (server.root() / "server.db").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = e2e::Run(argv, {}, 30);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    return r.output;
  }
  // udid, name and link code of the only player.
  std::vector<std::string> OnlyPlayer() {
    std::istringstream in(Admin({"players"}));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    EXPECT_EQ(words.size(), 3u) << "players: " << words.size();
    return words;
  }
  // A new player who has finished the tutorial: the next login goes to Main.
  void MakePlayerPastTheTutorial() {
    ASSERT_EQ(Play(kNewPlayer), 0) << output;
    auto player = OnlyPlayer();
    ASSERT_EQ(player.size(), 3u);
    for (const char* stage :
         {"1000010", "1000020", "1000030", "1000040", "1000050", "1000060", "1000070", "1001010"})
      Admin({"set-stage", player[0], stage, "2"});
    Admin({"set-stage", player[0], "1001020", "1"});
  }
};

TEST_F(AccountE2E, NewPlayerNamesHerselfAndEntersTheFirstStageThenLogsInWithoutThePrompt) {
  ASSERT_EQ(Play(kNewPlayer), 0) << output;
  EXPECT_TRUE(Logged("Receive CreateNew")) << output;
  EXPECT_TRUE(Logged("_送出完成關卡: 1000010")) << output;
  auto player = OnlyPlayer();
  ASSERT_EQ(player.size(), 3u);
  EXPECT_EQ(player[1], "Ann");

  // The same device again: straight into the tutorial, no name asked.
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Story 30\nquit\n"), 0) << output;
  EXPECT_FALSE(Logged("Receive CreateNew")) << output;
  EXPECT_EQ(OnlyPlayer().size(), 3u);
}

TEST_F(AccountE2E, PlayerPastTheTutorialLogsInStraightToMain) {
  MakePlayerPastTheTutorial();
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\nquit\n"), 0) << output;
  EXPECT_FALSE(Logged("Check Tutorial")) << output;
}

TEST_F(AccountE2E, TheMusicSelectorShowsTheChosenOptionAcrossRestarts) {
  MakePlayerPastTheTutorial();
  const std::string music = "MainCanvas/PanelSetting/Base/Music/";
  const std::string open =
      "wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\ntap-if @OnClickClose 5\ntap @OnClickOpen "
      "10\n";
  ASSERT_EQ(Play(open + "expect-unusable " + music + "On\nexpect-usable " + music + "Off\n" + "tap " + music +
                 "Off 10\nexpect-unusable " + music + "Off\nexpect-usable " + music + "On\nquit\n"),
            0)
      << output;
  // Muted music is remembered: the next start shows "off" selected.
  ASSERT_EQ(Play(open + "expect-unusable " + music + "Off\nexpect-usable " + music + "On\nscreenshot " +
                 (server.root() / "settings.png").string() + "\nquit\n"),
            0)
      << output;
}

TEST_F(AccountE2E, TransferMovesTheAccountToASecondDeviceOnlyWithTheRightPassword) {
  ASSERT_EQ(Play(kNewPlayer), 0) << output;
  auto player = OnlyPlayer();
  ASSERT_EQ(player.size(), 3u);
  const std::string code = player[2];

  // The first device, past the tutorial, sets its transfer password in the
  // settings panel of the house.
  for (const char* stage : {"1000070", "1001010"}) Admin({"set-stage", player[0], stage, "2"});
  Admin({"set-stage", player[0], "1001020", "1"});
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
                 "tap-if @OnClickClose 5\ntap @OnClickOpen 10\ntap @OnClickSetPassword 10\n"
                 "type @PanelInputTwo.Value_1 lamp-oil\ntype @PanelInputTwo.Value_2 lamp-oil\n"
                 "tap @OnClickOK 10\nwait-log \"Receive SetPassword\" 20\nquit\n"),
            0)
      << output;

  // A wrong password on the second device is refused and changes nothing.
  ASSERT_EQ(Play(TransferScript(code, "wrong", ""), 1), 0) << output;
  EXPECT_EQ(OnlyPlayer()[0], player[0]);

  const std::string into_the_house = "tap-if @OnClickClose 5\ntap @SendLogin 10\nwait-scene Main 30\n";
  ASSERT_EQ(Play(TransferScript(code, "lamp-oil", into_the_house), 1), 0) << output;
  EXPECT_FALSE(Logged("Receive CreateNew")) << output;
  auto moved = OnlyPlayer();
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_NE(moved[0], player[0]);
  EXPECT_EQ(moved[1], "Ann");
  EXPECT_EQ(moved[2], code);
}

// The date-time of the first tip line that begins with `prefix`, as written
// in the tip (empty when there is none).
std::string TipTime(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    size_t at = l.find(" at ");
    if (at != std::string::npos && l.size() >= at + 4 + 19) return l.substr(at + 4, 19);
  }
  return {};
}

int64_t Seconds(const std::string& text) {
  std::tm tm{};
  if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) return 0;
  return int64_t(timegm(&tm));
}

// What a new player meets in the first minutes, in a zone eight hours from
// universal time: an empty name and one with an emoji, the set-password
// dialog with a mistyped repeat, deleting the account and the question at
// the next login, and the transfer to a second device and back.
TEST_F(AccountE2E, NewPlayerTourSaysWhatHappensInThePlayersOwnTime) {
  const std::map<std::string, std::string> taipei = {{"TZ", "Asia/Taipei"}};
  ASSERT_EQ(
      Play("wait-scene Login 30\ntap @SendLogin 10\nwait-text \"What is your name?\" 10\n"
           "tap @OnClickOK 10\nwait-text \"Please enter a name.\" 10\ntap @OnClickClose 10\n"
           "type @PanelInputName.Name \"Ann\U0001F431\"\ntap @OnClickOK 10\nwait-scene Story 30\nquit\n",
           0, taipei),
      0)
      << output;
  auto player = OnlyPlayer();
  ASSERT_EQ(player.size(), 3u);
  EXPECT_EQ(player[1], "Ann\U0001F431");
  const std::string code = player[2];
  for (const char* stage : {"1000070", "1001010"}) Admin({"set-stage", player[0], stage, "2"});
  Admin({"set-stage", player[0], "1001020", "1"});

  // A repeat that differs keeps the dialog: only the repeat is typed again.
  ASSERT_EQ(
      Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
           "tap-if @OnClickClose 5\ntap @OnClickOpen 10\ntap @OnClickSetPassword 10\n"
           "type @PanelInputTwo.Value_1 lamp-oil\ntype @PanelInputTwo.Value_2 lamp-oyl\ntap @OnClickOK 10\n"
           "wait-text \"The two passwords differ.\" 10\ntap Canvas/UIPopupMgr/Panel_TipBox/Base/BtnClose 10\n"
           "type @PanelInputTwo.Value_2 lamp-oil\ntap @OnClickOK 10\nwait-log \"Receive SetPassword\" 20\n"
           "wait-log \"Tip: Password set\" 10\n"
           "tap Canvas/UIPopupMgr/Panel_TipBox/Base/BtnClose 10\n"
           "tap @OnClickDelAccount 10\ntap @OnClickOk 10\nwait-log \"Receive DelAccount\" 20\n"
           "wait-log \"Tip: The account will be deleted at\" 10\nquit\n",
           0, taipei),
      0)
      << output;
  EXPECT_EQ(Lines("Tip: Password set").size(), 1u) << output;
  EXPECT_TRUE(Logged("Tip: Password set. Your link code is " + code + ".")) << output;
  const std::string asked = TipTime(Lines("Tip: The account will be deleted at"));
  ASSERT_FALSE(asked.empty()) << output;

  // The next login asks whether the deletion goes on; yes tells the same
  // moment, in the same zone.
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-text \"Go on with the deletion?\" 20\n"
                 "tap @OnClickOk 10\nwait-log \"Tip: The account will be deleted at\" 10\nquit\n",
                 0, taipei),
            0)
      << output;
  const std::string told = TipTime(Lines("Tip: The account will be deleted at"));
  ASSERT_FALSE(told.empty()) << output;
  // The first moment is the client's clock plus the seconds left, and a
  // client on the virtual clock runs ahead of the server by minutes; a zone
  // mix-up shows as hours.
  EXPECT_NEAR(double(Seconds(told)), double(Seconds(asked)), 1800) << asked << " then " << told;
  // No keeps the account.
  ASSERT_EQ(
      Play("wait-scene Login 30\ntap @SendLogin 10\nwait-text \"Go on with the deletion?\" 20\n"
           "tap @OnClickNo 10\nwait-log \"Receive CancelDelAccount\" 20\nwait-text \"cancelled\" 10\nquit\n",
           0, taipei),
      0)
      << output;

  // To a second device: its login screen shows the link code at once.
  ASSERT_EQ(
      Play(TransferScript(code, "lamp-oil",
                          "tap-if @OnClickClose 5\nexpect-text LoginCanvas/PanelLogin/LinkID " + code + "\n"),
           1, taipei),
      0)
      << output;
  // The first device is told why it is asked for a name, then brings the
  // account back.
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-text \"no longer here\" 20\n"
                 "tap @OnClickClose 10\nwait-text \"What is your name?\" 10\nquit\n",
                 0, taipei),
            0)
      << output;
  ASSERT_EQ(Play(TransferScript(code, "lamp-oil",
                                "tap-if @OnClickClose 5\ntap @SendLogin 10\nwait-scene Main 30\n"),
                 0, taipei),
            0)
      << output;
  EXPECT_FALSE(Logged("Receive CreateNew")) << output;
  EXPECT_EQ(OnlyPlayer()[1], "Ann\U0001F431");
}

}  // namespace

namespace patch_login {
namespace {

// A new player's first story through the real client: line by line with the
// choice, or fast-forwarded from the first line; either way she arrives home.
TEST_F(AccountE2E, FirstStoryPlaysThroughToTheHouse) {
  std::string by_taps = std::string(kNewPlayer).substr(0, std::string(kNewPlayer).rfind("quit"));
  for (int i = 0; i < 48; ++i) by_taps += "tap-if @OnClickChose 0.05\ntap-if @OnClickTalk 0.5\nwait 0.5\n";
  // The tutorial may take her from the house into its next story at once, so
  // arriving home is proven by the house sending its first request, not by
  // the scene that is current when the taps end, nor by that request's
  // reply: the house may be gone before the reply comes, and a reply for a
  // scene that is gone is dropped.
  const std::string home = "wait-log \"Create packet ctrl:gettrainlist\" 30\nquit\n";
  by_taps += home;
  ASSERT_EQ(Play(by_taps, 0), 0) << output;
  EXPECT_TRUE(Logged("Start Story:1000010")) << output;
  EXPECT_FALSE(Logged("ends early")) << output;

  std::string skipped = std::string(kNewPlayer).substr(0, std::string(kNewPlayer).rfind("quit"));
  skipped += "tap @OnClickSkip 20\ntap @OnClickChose 20\ntap-if @OnClickSkip 5\n" + home;
  ASSERT_EQ(Play(skipped, 1), 0) << output;
  EXPECT_FALSE(Logged("ends early")) << output;
}

}  // namespace
}  // namespace patch_login
