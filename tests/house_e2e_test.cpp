// The house end to end: the headless client on its virtual clock against a
// local server on the test clock. A player past the tutorial finds the man in
// the house and taps him; sends him out from the action book and gets him
// back with his reward once the time has passed; is refused an action he
// cannot pay for; collects a ripe harvest once; and finds the man as his
// stored state says.
#include "house_e2e_fixture.h"

namespace {

using house_e2e::HouseE2E;
using house_e2e::kToHouse;
namespace json = lantern::json;

TEST_F(HouseE2E, TheManIsShownAndTappingHimOpensTheTapPanel) {
  ASSERT_EQ(Play(kToHouse + "wait-shown @SysHouse.spineMan 10\n"
                            "wait-text \"He is doing fine.\" 1\n"
                            "tap @SysHouse.spineMan 10\n"
                            "wait-shown **/Btn_ActSleep 10\n"
                            "expect-shown **/Btn_ActEat\n"
                            "expect-hidden **/Btn_ActFeed\n"
                            "quit\n"),
            0)
      << output;
}

TEST_F(HouseE2E, AnOutActionCostsItsPriceTakesHimOutAndBringsHimBackWithItsReward) {
  Set("game_coin", "1000");
  const int64_t dex = Column("dex_pt");
  ASSERT_EQ(Play(kToHouse + "wait-shown @SysHouse.spineMan 10\n"
                            "tap @OnClickBook 10\n"
                            "wait-shown **/G_Action_6001010 10\n"
                            "scroll **/PanelAction/Base/List -1400\n"
                            "tap **/G_Action_6001010/BtnAction 10\n"
                            "wait-log \"Receive StartAction\" 10\n"
                            "wait-gone @SysHouse.spineMan 30\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("game_coin"), 1000 - 120);
  EXPECT_EQ(Column("train_id"), 6001010);

  // No tip about his state while he is out: straight on.
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
                 "wait-log \"Receive GetActionList\" 20\n"
                 "expect-hidden @SysHouse.spineMan\n"
                 "expect-shown @SysAction.UITimer\n"
                 "advance 301\n"
                 "wait-shown @SysHouse.spineMan 30\n"
                 "wait-shown **/RedTip 10\n"
                 "tap @OnClickBook 10\n"
                 "wait-log \"Receive FinishAction\" 10\n"
                 "wait-text \"Action finished!\" 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("train_id"), 0);
  EXPECT_GT(Column("dex_pt"), dex);
  EXPECT_TRUE(Logged("\"dex_pt\":" + std::to_string(Column("dex_pt")))) << output;
}

TEST_F(HouseE2E, AnActionHeCannotPayForIsRefusedAndNothingChanges) {
  Set("game_coin", "100");
  ASSERT_EQ(Play(kToHouse + "tap @OnClickBook 10\n"
                            "wait-shown **/G_Action_6001010 10\n"
                            "expect-unusable **/G_Action_6001010/BtnAction\n"
                            "expect-usable **/G_Action_6000010/BtnAction\n"
                            "quit\n"),
            0)
      << output;
  // The server refuses it as well, with its code, and keeps everything.
  json::Value r = server.Post("gotraining", "gotraining", udid, {{"train_id", "6001010"}});
  EXPECT_EQ(r["error_code"].AsString(), "420");
  EXPECT_EQ(Column("game_coin"), 100);
  EXPECT_EQ(Column("train_id"), 0);
}

TEST_F(HouseE2E, ARipeHarvestIsCollectedOnce) {
  Set("house_lv", "9");
  server.Admin({"set-timer", udid, "green", "0"});
  ASSERT_EQ(Play(kToHouse + "wait-shown **/GreenPot/Glow 10\n"
                            "tap **/GreenPot 10\n"
                            "wait-log \"Receive GetHouseItem\" 10\n"
                            "wait-gone **/GreenPot/Glow 10\n"
                            "tap-if **/GreenPot 2\n"
                            "expect-no-log \"Receive GetHouseItem\" 2\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(server.Show(udid)["timers"]["green"].AsInt(-1) > 0, true);
}

TEST_F(HouseE2E, ASickOrAwayManShowsAsHisStateSays) {
  Set("man_status", "1");
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
                 "wait-text \"He is sick.\" 20\n"
                 "wait-shown @SysHouse.spineMan 10\n"
                 "quit\n"),
            0)
      << output;
  Set("man_status", "2");
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
                 "wait-text \"He is out.\" 20\n"
                 "expect-hidden @SysHouse.spineMan\n"
                 "expect-hidden **/Tomb\n"
                 "quit\n"),
            0)
      << output;
}

}  // namespace
