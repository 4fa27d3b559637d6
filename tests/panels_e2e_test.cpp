// The player panels and the bulletin board end to end: the headless client
// on its virtual clock against the packed server on the test clock. The info
// strip shows what the server holds and follows a spend, a refill and a
// purchase of energy for Cash at once, and opens the balance explanation;
// Settings opens the character profiles; the bag lists the items held; a
// notice added by the admin shows once per twelve hours at login.
#include "house_e2e_fixture.h"

namespace {

using house_e2e::HouseE2E;
using house_e2e::kToHouse;

class PanelsE2E : public HouseE2E {};

TEST_F(PanelsE2E, TheStripShowsTheServersCountsAndFollowsASpendARefillAndAPurchaseAtOnce) {
  Set("game_coin", "1000");
  Set("energy", "37");
  Set("shop_coin", "1000");
  const auto show = server.Show(udid);
  const auto& p = show["player"];
  const std::string energy =
      std::to_string(p["energy"].AsInt()) + "/" + std::to_string(p["energy_cap"].AsInt());
  ASSERT_EQ(energy, "37/100");
  ASSERT_EQ(Play(kToHouse + "expect-text @PanelInfo.Name " + p["playername"].AsString() +
                 "\n"
                 "expect-text @PanelInfo.Level " +
                 std::to_string(p["level"].AsInt()) +
                 "\n"
                 "expect-text @PanelInfo.Coin 1000\n"
                 "expect-text @PanelInfo.Cash " +
                 std::to_string(p["shop_coin"].AsInt()) +
                 "\n"
                 "expect-text @PanelInfo.Enegry " +
                 energy +
                 "\n"
                 // A paid action: the strip shows the coins left as the reply lands.
                 "tap @OnClickBook 10\n"
                 "wait-shown **/G_Action_6001010 10\n"
                 "scroll **/PanelAction/Base/List -1400\n"
                 "tap **/G_Action_6001010/BtnAction 10\n"
                 "wait-log \"Receive StartAction\" 10\n"
                 "expect-text @PanelInfo.Coin 880\n"
                 // A minute on both clocks: one energy point, and the countdown starts over.
                 "advance 61\n"
                 "wait 0.5\n"
                 "expect-text @PanelInfo.Enegry 38/100\n"
                 // Energy bought for Cash through the strip's button: both counts follow.
                 "tap @OnClickPopBuyEnegry 10\n"
                 "wait-shown **/Panel_BuyEnegry/Base/BtnPay 10\n"
                 "tap **/Panel_BuyEnegry/Base/BtnPay 10\n"
                 "tap @OnClickOk 10\n"
                 "wait-log \"Receive BuyEnegryWithCash\" 10\n"
                 "expect-text @PanelInfo.Enegry 100/100\n"
                 "expect-text @PanelInfo.Cash 800\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("game_coin"), 880);
  EXPECT_EQ(Column("shop_coin"), 800);
  EXPECT_EQ(Column("energy"), 100);
}

TEST_F(PanelsE2E, SettingsOpensTheProfilesTheBagListsTheItemsHeldAndTheBalanceExplainsItself) {
  server.Admin({"set-item", udid, "2010110", "3"});
  ASSERT_EQ(Play(kToHouse + "tap MainCanvas/BtnSetting 10\n"
                            "tap @OnClickIntro 10\n"
                            "wait-shown @PanelIntro.Name 10\n"
                            "expect-text @PanelIntro.Name Ann\n"
                            "expect-text @PanelIntro.Lv Lv.1\n"
                            "expect-hidden MainCanvas/PanelSetting\n"
                            "tap **/Panel_Intro/Base/BtnLeft 10\n"
                            "expect-text @PanelIntro.Name \"Nina of the Forest\"\n"
                            "tap **/Panel_Intro/Base/BtnRight 10\n"
                            "tap **/Panel_Intro/Base/BtnRight 10\n"
                            "expect-text @PanelIntro.textHungry 75%\n"
                            "tap **/Panel_Intro/Base/BtnClose 10\n"
                            "wait-gone @PanelIntro.Name 10\n"
                            // Closing the profiles brings the settings back.
                            "wait-shown MainCanvas/PanelSetting 5\n"
                            "tap MainCanvas/PanelSetting/Base/BtnClose 10\n"
                            "wait-gone MainCanvas/PanelSetting 5\n"
                            "tap @OnClickBag 10\n"
                            "wait-shown **/G_Item_2010110 10\n"
                            "expect-text **/G_Item_2010110/Num x3\n"
                            "expect-hidden **/G_Item_2019980\n"
                            "expect-hidden **/G_Item_2019990\n"
                            "expect-hidden **/G_Item_2019970\n"
                            "tap **/Panel_Bag/Base/BtnClose 10\n"
                            "wait-gone **/Panel_Bag 10\n"
                            // The balance bar explains itself.
                            "tap MainCanvas/PanelInfo/Camp 10\n"
                            "wait-shown **/Panel_Camp 10\n"
                            "wait-text \"50%\" 10\n"
                            "quit\n"),
            0)
      << output;
}

TEST_F(PanelsE2E, ANoticeShowsOnceAtLoginAndAgainInTheNextPeriod) {
  ASSERT_EQ(server.Admin({"add-bulletin", "2026-12-20", "Maintenance", "Tonight 22:00"}), "");
  const std::string login = "wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n";
  ASSERT_EQ(Play(login + "wait-text Maintenance 20\n"
                         "expect-text **/G_Bulletin/Content \"Tonight 22:00\"\n"
                         // The tip about the man may come over the board or under it.
                         "wait-log \"Receive CheckManState\" 20\n"
                         "tap-if **/Panel_TipBox/Base/BtnClose 3\n"
                         "tap **/Panel_Bulletin/Base/BtnClose 10\n"
                         "wait-gone **/Panel_Bulletin 10\n"
                         "quit\n"),
            0)
      << output;
  // Within twelve hours the next login shows no board.
  ASSERT_EQ(Play("advance 3600\n" + login + "wait-log \"Receive CheckManState\" 20\n" +
                 "expect-no-text Maintenance 3\n"
                 "quit\n"),
            0)
      << output;
  // Past them it shows again. The board's next time is kept on the client's
  // clock, which in each run starts from the wall clock and then moves a
  // frame step a frame: the first run may have run ahead of the wall clock
  // while it waited for the server, so this run goes an hour past the period.
  ASSERT_EQ(Play("advance 46800\n" + login + "wait-text Maintenance 20\nquit\n"), 0) << output;
}

}  // namespace
