// The house end to end: the headless client on its virtual clock against a
// local server on the test clock. A player past the tutorial finds the man in
// the house and taps him; sends him out from the action book and gets him
// back with his reward once the time has passed; is refused an action he
// cannot pay for; collects a ripe harvest once; finds the man as his stored
// state says; brings a dead man back; answers a neighbour's offer (or lets it
// go); buys a house level; dresses the man; watches the table and the
// kitchen pot follow what he does and a stat at nothing count up in the
// book; and watches the button overlay fade and come back.
#include <algorithm>

#include "house_e2e_fixture.h"

namespace {

using house_e2e::HouseE2E;
using house_e2e::kToHouse;
namespace json = lantern::json;

// The man is doing fine here, so the panel is checked from both sides: Sleep and Eat are offered
// and Feed is not.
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

// Two client runs share one player on one server. The first starts action 6001010 and quits while
// he is out, so the second must learn from the server that the action still runs. It then moves
// the clock past the end and collects. What the first run leaves on the server is the starting
// point of the second, so their order matters.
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
  // The price is taken at the start, not at the collection: 1000 - 120 = 880 is already stored
  // while he is still out, and train_id names the running action.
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
  // The value in the client's output must be the one the server stored, so the gain reported and
  // the gain kept agree.
  EXPECT_TRUE(Logged("\"dex_pt\":" + std::to_string(Column("dex_pt")))) << output;
}

// Action 6000010 costs 50 coins (1000 - 50 = 950) and runs one minute, so advancing 61 seconds
// lands just past its end. Timer and red mark exclude each other: while it runs there is a timer
// and no mark, once the time is up a mark and no timer, and after the collection neither.
TEST_F(HouseE2E, AHouseActionCountsDownMarksTheBookAndIsCollectedOnceWithItsGain) {
  Set("game_coin", "1000");
  const int64_t intelligence = Column("int_pt");
  ASSERT_EQ(Play(kToHouse + "wait-shown @SysHouse.spineMan 10\n"
                            "tap @OnClickBook 10\n"
                            "wait-shown **/G_Action_6000010 10\n"
                            "wait 1\n"
                            "expect-text **/G_Action_6000010/Times 3/3\n"
                            "tap **/G_Action_6000010/BtnAction 10\n"
                            "wait-log \"Receive StartAction\" 10\n"
                            "expect-text @SysAction.UITimer 01:00\n"
                            "expect-text @PanelInfo.Coin 950\n"
                            "expect-hidden @SysAction.RedTip\n"
                            // Read in the house: he stays.
                            "expect-shown @SysHouse.spineMan\n"
                            "advance 61\n"
                            "wait-shown @SysAction.RedTip 10\n"
                            "expect-hidden @SysAction.UITimer\n"
                            "tap @OnClickBook 10\n"
                            "wait-log \"Receive FinishAction\" 10\n"
                            "wait-text \"Action finished!\" 10\n"
                            "wait-text \"Intelligence +\" 1\n"
                            "expect-hidden @SysAction.RedTip\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("game_coin"), 950);
  EXPECT_EQ(Column("train_id"), 0);
  EXPECT_GE(Column("int_pt"), intelligence + 1);
  // One reply in this run and none in the next show the single collection. Lines counts over the
  // latest run's output, or the zero below could not hold after the one here.
  EXPECT_EQ(Lines("Receive FinishAction").size(), 1u) << output;

  // Started again: nothing left to collect, one use of the day gone.
  ASSERT_EQ(Play(kToHouse + "wait-log \"Receive GetActionList\" 20\n"
                            "expect-hidden @SysAction.RedTip\n"
                            "expect-hidden @SysAction.UITimer\n"
                            "tap @OnClickBook 10\n"
                            "wait-shown **/G_Action_6000010 10\n"
                            "wait 1\n"
                            "expect-text **/G_Action_6000010/Times 2/3\n"
                            "expect-usable **/G_Action_6000010/BtnAction\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(Lines("Receive FinishAction").size(), 0u) << output;
}

// The question asks for 2 cash because more than one minute and at most two are left, and a
// started minute counts whole. The second tap on the book brings it up while the action runs. Each
// purse is checked for its own charge: the start takes 80 of 1000 coins, the early finish 2 of 100
// cash.
TEST_F(HouseE2E, ARunningActionIsFinishedNowForOneCashAStartedMinute) {
  Set("game_coin", "1000");
  Set("shop_coin", "100");
  ASSERT_EQ(Play(kToHouse + "wait-shown @SysHouse.spineMan 10\n"
                            "tap @OnClickBook 10\n"
                            "wait-shown **/G_Action_6000020 10\n"
                            "tap **/G_Action_6000020/BtnAction 10\n"
                            "wait-log \"Receive StartAction\" 10\n"
                            "tap @OnClickBook 10\n"
                            "wait-text \"Finish now for 2 Cash?\" 10\n"
                            "tap @OnClickOk 10\n"
                            "wait-log \"Receive FinishAction\" 10\n"
                            "wait-text \"Action finished!\" 10\n"
                            "expect-text @PanelInfo.Cash 98\n"
                            "expect-hidden @SysAction.UITimer\n"
                            "expect-hidden @SysAction.RedTip\n"
                            "expect-no-text \"_Fail to finish train\"\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("shop_coin"), 98);
  EXPECT_EQ(Column("game_coin"), 1000 - 80);
  EXPECT_EQ(Column("train_id"), 0);
}

// The 100 coins lie between the two prices, 50 for 6000010 and 120 for 6001010, so at one balance
// one button must be usable and the other not. A sum below 50 or from 120 up would no longer tell
// them apart.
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

// The pot needs house level 9; the level test further down finds it hidden at 8. Setting the green
// timer to 0 makes the harvest ripe without waiting. The second tap meets a pot that no longer
// glows and must not send another GetHouseItem.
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
  // The timer was 0 at the start, so a value above zero tells that collecting began the next wait.
  // The fallback of -1 makes a missing timer fail too.
  EXPECT_EQ(server.Show(udid)["timers"]["green"].AsInt(-1) > 0, true);
}

// The three runs build on each other. The first reads until the time is up but does not open the
// book again, so the finished action stays uncollected. The second only feeds him. In the third
// the first tap on the book collects the reading, which has to happen before cooking is started.
// Collecting earlier would leave the third run waiting for a FinishAction that does not come.
TEST_F(HouseE2E, TheTableAndTheKitchenPotShowWhatTheManDoesAndComeBackAfterwards) {
  Set("house_lv", "3");
  Set("game_coin", "1000");
  // Fullness goes up to 200 and a bread gives 40, so 100 leaves room for the meal. A full man is
  // fed nothing, and the table would then not play Eat.
  Set("hungry_pt", "100");
  Hold("2010110", 2);
  // Reading from the book: the table holds his book until the action's time is up.
  ASSERT_EQ(Play(kToHouse +
                 "wait-shown @SysHouse.spineMan 10\n"
                 "tap @OnClickBook 10\n"
                 "wait-shown **/G_Action_6000010 10\n"
                 "wait 1\n" +
                 Shot("book") +
                 "tap **/G_Action_6000010/BtnAction 10\n"
                 "wait-log \"Receive StartAction\" 10\n"
                 "wait-log \"Table plays Read\" 30\n"
                 "wait 2\n" +
                 Shot("table_read") +
                 "expect-no-log \"Table plays Wait\"\n"
                 "advance 61\n"
                 "wait-log \"Table plays Wait\" 30\n"
                 "quit\n"),
            0)
      << output;
  // Counted as well as waited for: a wait is satisfied by the first line, while the count also
  // fails when the table is set or cleared twice.
  EXPECT_EQ(Lines("Table plays Read").size(), 1u) << output;
  EXPECT_EQ(Lines("Table plays Wait").size(), 1u) << output;

  // Fed, he eats at the table and clears it when he is done.
  ASSERT_EQ(Play(kToHouse +
                 "wait-shown @SysHouse.spineMan 10\n"
                 "tap @SysHouse.spineMan 10\n"
                 "tap **/Btn_ActEat 10\n"
                 "tap **/G_Food_2010110/BtnSend 10\n"
                 "wait-log \"Table plays Eat\" 30\n"
                 "tap **/PanelGiveItem/Base/BtnClose 5\n"
                 "wait 1.5\n" +
                 Shot("table_eat") + "wait-log \"Table plays Wait\" 30\nquit\n"),
            0)
      << output;
  EXPECT_EQ(Lines("Table plays Eat").size(), 1u) << output;
  EXPECT_EQ(Lines("Table plays Wait").size(), 1u) << output;  // given back once

  // Cooking takes the kitchen pot off its stove until the action's time is up.
  ASSERT_EQ(Play(kToHouse + "wait-shown **/Kitchen/KitchenPot 10\n"
                            "tap @OnClickBook 10\n"
                            "wait-log \"Receive FinishAction\" 10\n"
                            // The tip of the collected reading, and the material
                            // it may have brought home (one time in four), shown
                            // over the tip: each closed by name, since a close by
                            // method could close the book itself.
                            "wait-shown **/Panel_TipBox 10\n"
                            "tap-if **/Panel_GetItem/Base/BtnClose 3\n"
                            "tap **/Panel_TipBox/Base/BtnClose 10\n"
                            "tap-if **/Panel_GetItem/Base/BtnClose 3\n"
                            "wait-shown **/G_Action_6000020 10\n"
                            "tap **/G_Action_6000020/BtnAction 10\n"
                            "wait-log \"Receive StartAction\" 10\n"
                            "wait-gone **/Kitchen/KitchenPot 30\n"
                            "advance 91\n"
                            "wait-shown **/Kitchen/KitchenPot 30\n"
                            "quit\n"),
            0)
      << output;
}

// The number climbs point by point instead of jumping to the new value. Right after the reply it
// still reads 0, 1.1 seconds later 1, and 0.25 seconds after that 2. Such short waits can be
// relied on because the client runs on its virtual clock, which a slow machine does not stretch.
TEST_F(HouseE2E, AStatAtNothingCountsUpInTheBookWhenAnActionIsCollected) {
  Set("game_coin", "1000");
  Set("int_pt", "0");
  auto shows = [](const std::string& v) {
    return "expect-text **/PanelAction/Base/StatInt/Value " + v + "\n";
  };
  ASSERT_EQ(Play(kToHouse + "wait-shown @SysHouse.spineMan 10\ntap @OnClickBook 10\n" +
                 "wait-shown **/G_Action_6000010 10\n" + shows("0") +
                 "tap **/G_Action_6000010/BtnAction 10\n"
                 "wait-log \"Receive StartAction\" 10\n"
                 "advance 61\n"
                 "wait-shown **/RedTip 30\n"
                 "tap @OnClickBook 10\n"
                 "wait-log \"Receive FinishAction\" 10\n" +
                 shows("0") + "wait 1.1\n" + shows("1") + "wait 0.25\n" + shows("2") + "quit\n"),
            0)
      << output;
  // The gain has to be 3 or more, so that the 2 read last was still a step of the count and not
  // its end.
  EXPECT_GE(Column("int_pt"), 3);
}

// The scripts spell out the login instead of using kToHouse, whose last step closes the very tip
// these waits look for. Status 1 keeps him in the house as sick. Status 2 takes him away, and the
// hidden tomb tells being out apart from being dead.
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

// Status 9 is the dead man, and the revival sets it back to 0. The script reads the tip first,
// then closes it itself, and only then taps the tomb. The price comes off the coins set here: 5000
// - 2000 = 3000.
TEST_F(HouseE2E, ADeadManLiesUnderTheTombUntilHeIsBroughtBackForItsPrice) {
  Set("man_status", "9");
  Set("game_coin", "5000");
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
                 "wait-text \"He has collapsed.\" 20\n"
                 "tap-if @OnClickClose 5\n"
                 "wait-shown **/Tomb 10\n"
                 "expect-hidden @SysHouse.spineMan\n" +
                 Shot("tomb") +
                 // A slow machine may have put a tip about a lost reply on top.
                 "tap-if @OnClickClose 2\n"
                 "tap **/Tomb 10\n"
                 "wait-text \"Bring him back for 2000 coins?\" 10\n"
                 "tap @OnClickOk 10\n"
                 "wait-log \"Receive RiseMan\" 10\n"
                 "wait-shown @SysHouse.spineMan 20\n"
                 "expect-hidden **/Tomb\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("man_status"), 0);
  EXPECT_EQ(Column("game_coin"), 3000);
  // The check after the revival brought him back, not the one at login.
  EXPECT_GE(Lines("Receive CheckManState").size(), 2u) << output;
}

// The man and the bed head take each other's place: while he sleeps the head is shown and he is
// hidden, and after waking it is the reverse. The first run quits with him asleep, so the second
// shows that the sleep is kept on the server and not just in the running client.
TEST_F(HouseE2E, PutToBedHeSleepsInItUntilTheBedHeadIsTappedAndWakesThere) {
  Set("house_lv", "7");
  Set("tired_pt", "50");
  ASSERT_EQ(Play(kToHouse + "wait-shown @SysHouse.spineMan 10\n"
                            "tap @SysHouse.spineMan 10\n"
                            "tap **/Btn_ActSleep 10\n"
                            "wait-log \"Receive SleepStatu\" 10\n"
                            "wait-shown **/BedHead 30\n"
                            "expect-hidden @SysHouse.spineMan\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("rest_status"), 1);

  // Still asleep at the next login: only the bed head shows him, and a tap
  // on it wakes him.
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
                 "wait-log \"Receive CheckManState\" 20\n"
                 "tap-if @OnClickClose 5\n"
                 "wait-shown **/BedHead 10\n"
                 "expect-hidden @SysHouse.spineMan\n"
                 "advance 600\n"
                 "tap **/BedHead 10\n"
                 "wait-log \"Receive SleepStatu\" 10\n"
                 "wait-shown @SysHouse.spineMan 10\n"
                 "expect-hidden **/BedHead\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("rest_status"), 0);
  // Ten minutes in bed gave him ten points of stamina.
  EXPECT_GE(Column("tired_pt"), 59);
}

// Six hours are 360 minutes, so shortly after the talk the timer reads 359 minutes and fifty-odd
// seconds. The step names only 359:5, which fits each reading from 359:50 to 359:59 and so does
// not hang on the exact second. The second run advances 21601 seconds, one more than the six
// hours, and the button must then open the talk choice again.
TEST_F(HouseE2E, ATalkWithLocksTheTalkButtonForSixHoursAcrossARestart) {
  Set("house_lv", "3");
  ASSERT_EQ(Play(kToHouse +
                 "wait-shown @SysHouse.spineMan 10\n"
                 "tap @SysHouse.spineMan 10\n"
                 "wait-shown **/Btn_ActTalk 10\n"
                 "expect-usable **/Btn_ActTalk\n"
                 "expect-hidden **/Btn_ActTalk/Timer\n"
                 "tap **/Btn_ActTalk 10\n"
                 "wait-shown **/G_ActTalk/Btn_TalkChoose 10\n"
                 "tap **/G_ActTalk/Btn_TalkChoose 10\n"
                 "wait-log \"Talk with 8000\" 10\n"
                 "wait 1\n"
                 "tap @SysHouse.spineMan 10\n"
                 "wait-shown **/Btn_ActTalk 10\n"
                 "expect-unusable **/Btn_ActTalk\n"
                 "expect-text **/Btn_ActTalk/Timer 359:5\n" +
                 Shot("talk_locked") + "quit\n"),
            0)
      << output;

  // The lock was kept on the device: still there after a restart, and
  // the button opens again when it has run out.
  ASSERT_EQ(Play(kToHouse + "wait-shown @SysHouse.spineMan 10\n"
                            "tap @SysHouse.spineMan 10\n"
                            "wait-shown **/Btn_ActTalk 10\n"
                            "expect-unusable **/Btn_ActTalk\n"
                            "expect-shown **/Btn_ActTalk/Timer\n"
                            "advance 21601\n"
                            "wait-gone **/Btn_ActTalk/Timer 10\n"
                            "expect-usable **/Btn_ActTalk\n"
                            "tap **/Btn_ActTalk 10\n"
                            "wait-shown **/G_ActTalk/Btn_TalkChoose 10\n"
                            "quit\n"),
            0)
      << output;
}

// The neighbour comes on the first pass of the visits loop: the server holds
// a pending offer (set up here), which it offers again until it is answered.
const std::string kNeighbourComes =
    "advance 201\n"
    "wait 1\n"
    "advance 91\n";

// The offer is set up as npc_offer and read back as npc_offer_id, where 0 means that none is
// pending. The script checks that the client's book shows 6002010, and Listed then asks the server
// for its own list, so both sides must have taken the action in.
TEST_F(HouseE2E, ANeighboursAcceptedOfferJoinsTheActionBook) {
  Set("int_pt", "100");
  Set("npc_offer", "6002010");
  ASSERT_EQ(Play(kToHouse + kNeighbourComes +
                 "wait-shown **/Spine_2010230 20\n"
                 "tap **/Spine_2010230 10\n"
                 "wait-text \"Help Ellie pick flowers\" 10\n"
                 "wait 1\n"
                 "expect-text **/Panel_NpcAction/Base/Rewards/Reward0/Num x300\n"
                 "expect-shown **/Panel_NpcAction/Base/Rewards/Reward1\n" +
                 Shot("neighbour_offer") +
                 "tap **/Panel_NpcAction/Base/BtnAccept 10\n"
                 "wait-log \"Receive ReplyNpcAction\" 10\n"
                 "wait-gone **/Spine_2010230 10\n"
                 "wait-gone **/Panel_NpcAction 10\n"
                 "tap @OnClickBook 10\n"
                 "wait-shown **/G_Action_6002010 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("npc_offer_id"), 0);
  auto list = Listed();
  EXPECT_NE(std::find(list.begin(), list.end(), "6002010"), list.end());
}

// Nobody taps the neighbour here: once 31 seconds have passed, the client sends the reply by
// itself. The pending offer is cleared just as after an acceptance, so the list is what tells the
// two answers apart, and it must not hold 6002020.
TEST_F(HouseE2E, ANeighbourLeftUnansweredLeavesAndTheOfferIsDeclined) {
  Set("int_pt", "100");
  Set("npc_offer", "6002020");
  ASSERT_EQ(Play(kToHouse + kNeighbourComes +
                 "wait-shown **/Spine_2010240 20\n"
                 "advance 31\n"
                 "wait-log \"Receive ReplyNpcAction\" 10\n"
                 "wait-gone **/Spine_2010240 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("npc_offer_id"), 0);
  auto list = Listed();
  EXPECT_EQ(std::find(list.begin(), list.end(), "6002020"), list.end());
}

// Three levels are compared at one moment: 8 is owned, so it is marked finished and has no buy
// button, 9 can be bought, and 10, two steps ahead, cannot. After the purchase the script waits
// for the new harvest times before it looks for the pot's glow. The 7201 seconds are one more than
// the two hours until the next harvest.
TEST_F(HouseE2E, TheNextHouseLevelIsBoughtForItsPriceAndUnlocksWhatItBrings) {
  Set("house_lv", "8");
  Set("game_coin", "20000");
  ASSERT_EQ(Play(kToHouse +
                 "expect-hidden **/GreenPot\n"
                 "tap **/BtnHouseLv 10\n"
                 "wait-shown **/G_HouseLv_9 10\n"
                 "wait 1\n"
                 "expect-usable **/G_HouseLv_9/BtnBuy\n"
                 "expect-unusable **/G_HouseLv_10/BtnBuy\n"
                 "expect-shown **/G_HouseLv_8/Finished\n"
                 "expect-hidden **/G_HouseLv_8/BtnBuy\n" +
                 Shot("house_levels") +
                 "tap **/G_HouseLv_9/BtnBuy 10\n"
                 "wait-log \"Receive HouseLvUp\" 10\n"
                 "wait-log \"Receive GetHouseItemTime\" 10\n"
                 "wait-shown **/GreenPot/Glow 10\n"
                 // Ripe at once: collected, it glows again two hours on.
                 "tap **/GreenPot 10\n"
                 "wait-log \"Receive GetHouseItem\" 10\n"
                 "wait-shown **/Panel_GetItem 10\n"
                 "wait-gone **/GreenPot/Glow 10\n"
                 "tap **/Panel_GetItem/Base/BtnClose 10\n"
                 "advance 7201\n"
                 "wait-shown **/GreenPot/Glow 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("house_lv"), 9);
  // The 11000 coins left here also pay for level 4 below, as no coins are set again.
  EXPECT_EQ(Column("game_coin"), 20000 - 9000);

  // Level 4 raises the energy cap, and the server keeps it for the next login.
  Set("house_lv", "3");
  // Only the part behind the slash is matched, because the test does not set the player's current
  // energy.
  ASSERT_EQ(Play(kToHouse + "tap **/BtnHouseLv 10\n"
                            "wait-shown **/G_HouseLv_4 10\n"
                            "tap **/G_HouseLv_4/BtnBuy 10\n"
                            "wait-log \"Receive HouseLvUp\" 10\n"
                            "wait-text /120 10\n"
                            "expect-text @PanelInfo.Enegry /120\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("house_lv"), 4);
  EXPECT_EQ(Column("energy_cap"), 120);
  // Nothing is bought in this run, so the cap it shows has to come from what the login brings.
  ASSERT_EQ(Play(kToHouse + "expect-text @PanelInfo.Enegry /120\nquit\n"), 0) << output;
  EXPECT_TRUE(Logged("\"energy_upper_bound\":120")) << output;
}

// The garments depend on each other: 2020040 cannot be worn while 2020010 is on, but becomes
// usable once 2020030 is put on, so 2020030 has to be tapped first. A worn garment shows its Worn
// mark in place of the wear button. Waiting for that button to go makes sure one change is done
// before the script goes on.
TEST_F(HouseE2E, ClothesChangedInTheWardrobeAreWornAtOnceAndAfterARestart) {
  ASSERT_EQ(Play(kToHouse +
                 "wait-shown @SysHouse.spineMan 10\n"
                 "tap **/BtnClothes 10\n"
                 "wait-log \"Receive Get Clothes\" 10\n"
                 "wait-shown **/G_Cloth_2020040 10\n"
                 "wait 1\n"
                 "expect-unusable **/G_Cloth_2020040/BtnWear\n"
                 "expect-usable **/G_Cloth_2020030/BtnWear\n"
                 "expect-hidden **/G_Cloth_2020010/BtnWear\n"
                 "expect-shown **/G_Cloth_2020010/Worn\n"
                 "expect-hidden **/G_Cloth_2020030/Worn\n" +
                 Shot("wardrobe") +
                 "tap **/G_Cloth_2020030/BtnWear 10\n"
                 "wait-gone **/G_Cloth_2020030/BtnWear 10\n"
                 "expect-shown **/G_Cloth_2020010/BtnWear\n"
                 "expect-shown **/G_Cloth_2020030/Worn\n"
                 "expect-hidden **/G_Cloth_2020010/Worn\n"
                 "expect-usable **/G_Cloth_2020040/BtnWear\n"
                 "tap **/G_Cloth_2020040/BtnWear 10\n"
                 "wait-gone **/G_Cloth_2020040/BtnWear 10\n"
                 "tap **/PanelClothes/Base/BtnClose 10\n"
                 "wait-gone **/PanelClothes 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("clothes1"), 2020030);
  EXPECT_EQ(Column("clothes2"), 2020040);

  // This run changes no clothes: the missing wear buttons on both garments show that the outfit
  // came back with the login.
  ASSERT_EQ(Play(kToHouse +
                 "wait-shown @SysHouse.spineMan 10\n"
                 "wait 1\n" +
                 Shot("dressed") +
                 "tap **/BtnClothes 10\n"
                 "wait-shown **/G_Cloth_2020040 10\n"
                 "expect-hidden **/G_Cloth_2020030/BtnWear\n"
                 "expect-hidden **/G_Cloth_2020040/BtnWear\n"
                 "quit\n"),
            0)
      << output;
}

// Sixteen seconds without a touch are one more than the overlay waits. In the second half 40
// seconds pass in four steps of 10, each ended by taps on the book, so the quiet time stays below
// 15. If a touch did not restart the count, the overlay would fade during the second step. The
// closing 3.5 seconds are too short to hide it as well.
TEST_F(HouseE2E, TheButtonOverlayFadesAfterFifteenQuietSecondsAndATapBringsItBack) {
  ASSERT_EQ(Play(kToHouse +
                 "wait-shown @SysHouse.spineMan 10\n"
                 "advance 16\n"
                 "wait-log \"House overlay hidden\" 5\n"
                 "wait 3.5\n" +
                 Shot("overlay_hidden") +
                 // A faded button still takes its tap, and the tap wakes the overlay.
                 "tap **/BtnClothes 10\n"
                 "wait-log \"House overlay shown\" 5\n"
                 "tap **/PanelClothes/Base/BtnClose 10\n"
                 "wait-gone **/PanelClothes 10\n"
                 // Touched every ten seconds, it never fades.
                 "advance 10\ntap **/BtnBook 10\ntap **/PanelAction/Base/BtnClose 10\n"
                 "advance 10\ntap **/BtnBook 10\ntap **/PanelAction/Base/BtnClose 10\n"
                 "advance 10\ntap **/BtnBook 10\ntap **/PanelAction/Base/BtnClose 10\n"
                 "advance 10\ntap **/BtnBook 10\ntap **/PanelAction/Base/BtnClose 10\n"
                 "wait 3.5\n" +
                 Shot("overlay_shown") + "quit\n"),
            0)
      << output;
  // The one line belongs to the first half; a second would mean that the overlay faded between the
  // taps.
  EXPECT_EQ(Lines("House overlay hidden").size(), 1u) << output;
}

}  // namespace
