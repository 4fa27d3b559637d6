// The pot and the bird end to end: the headless client on its virtual clock
// against a local server on the test clock. A brew takes its materials at
// once and, once its time has passed on both clocks, gives its product on
// both sides; a brew without its materials is refused and changes nothing;
// a quest is accepted and handed in for its rewards and camp shift; a
// refused quest leaves every count as it was. Screenshots of the pot panel,
// the brewing, the request and the camp popup are kept in LANTERN_SHOT_DIR when set.
#include "house_e2e_fixture.h"
#include "server/test_server.h"

namespace {

namespace json = lantern::json;

class PotBirdE2E : public house_e2e::HouseE2E {};

// Into the house, past the tip about the man's state, once the pot and the
// bird know their states.
const std::string kToHouse = house_e2e::kToHouse +
                             "wait-log \"Receive CheckAlchemy\" 10\n"
                             "wait-log \"Receive CheckWork\" 10\n";

TEST_F(PotBirdE2E, ABrewTakesItsMaterialsAtOnceAndGivesItsProductOnBothSidesWhenItsTimeHasPassed) {
  Hold("2011010", 3);
  Set("game_coin", "1000");
  const int64_t product = Held(2010010);
  ASSERT_EQ(Play(kToHouse +
                 "tap **/Boiler 10\n"
                 "wait-shown **/PanelAlchemy/Base 10\n"
                 "wait-shown **/G_Recipe_2010010 10\n"
                 "expect-text **/PanelAlchemy/Base/Time \"30\"\n"
                 "expect-usable **/PanelAlchemy/Base/BtnAccept\n"
                 "wait 1\n" +
                 Shot("pot_panel") +
                 "tap @OnClickStartAlchemy 10\n"
                 "wait-log \"Receive StartAlchemy\" 10\n"
                 "wait 1\n" +
                 Shot("pot_show") +
                 "wait-gone **/PanelAlchemy/Base 10\n"
                 "wait 2\n"
                 "expect-shown @SysAlchemy.UITimer\n"
                 "expect-text @SysAlchemy.UITimer \"00:2\"\n" +
                 Shot("pot_brewing") +
                 "tap **/Boiler 5\n"
                 "expect-no-log \"ctrl:finishmake\" 1\n"
                 "quit\n"),
            0)
      << output;
  // The materials, energy and coins fell with the start.
  EXPECT_EQ(Held(2011010), 2);
  EXPECT_EQ(Column("game_coin"), 950);
  EXPECT_EQ(Column("brew_recipe"), 2010010);

  // The brew may have come to its end meanwhile (the virtual clock runs
  // with the frames): either way the pot is ready once its time is over.
  ASSERT_EQ(Play(kToHouse +
                 "advance 31\n"
                 "wait-gone @SysAlchemy.UITimer 10\n"
                 "wait-log \"The pot is ready\" 10\n"
                 "tap @OnClickPot 10\n"
                 "wait-log \"Receive FinishAlchemy\" 10\n"
                 "tap-if **/Boiler 2\n"
                 "wait-shown **/Panel_GetItem 10\n"
                 "wait-text \"Healing Draught\" 10\n"
                 "wait-text \"x1\" 10\n"
                 "wait 1\n" +
                 Shot("pot_collected") +
                 "tap @OnClickClose 10\n"
                 "wait-gone **/Panel_GetItem 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Held(2010010), product + 1);
  EXPECT_EQ(Column("brew_recipe"), 0);
  EXPECT_GT(Column("exp"), 0);
  // The client holds what the server holds, and collected once.
  EXPECT_TRUE(Logged("Brewed 2010010 x1, now held " + std::to_string(product + 1))) << output;
  EXPECT_EQ(Lines("Receive FinishAlchemy").size(), 1u) << output;
}

TEST_F(PotBirdE2E, WithoutTheMaterialsTheStartIsRefusedAndNothingChanges) {
  Hold("2011010", 0);
  const std::string before = json::Write(server.Show(udid)["items"]);
  ASSERT_EQ(Play(kToHouse + "tap **/Boiler 10\n"
                            "wait-shown **/PanelAlchemy/Base 10\n"
                            "expect-unusable **/PanelAlchemy/Base/BtnAccept\n"
                            "quit\n"),
            0)
      << output;
  json::Value r = server.Post("startmake", "startmake", udid, {{"item_id", "2010010"}});
  EXPECT_EQ(r["error_code"].AsString(), "422");
  EXPECT_EQ(json::Write(server.Show(udid)["items"]), before);
  EXPECT_EQ(Column("brew_recipe"), 0);
}

TEST_F(PotBirdE2E, ABigHouseShowsHalfTheTimeAndWithoutEnergyTheStartCannotBeTapped) {
  Set("house_lv", "13");
  Set("energy", "0");
  Hold("2011020", 2);
  Hold("2011030", 1);
  ASSERT_EQ(Play(kToHouse +
                 "tap **/Boiler 10\n"
                 "wait-shown **/G_Recipe_2010020 10\n"
                 "tap **/G_Recipe_2010020 10\n"
                 "wait-text \"Sleep Tonic\" 10\n"
                 "expect-text **/PanelAlchemy/Base/Time \"45\"\n"
                 "expect-unusable **/PanelAlchemy/Base/BtnAccept\n"
                 "tap **/PanelAlchemy/Base/BtnClose 10\n"
                 "wait-gone **/PanelAlchemy/Base 10\n" +
                 Shot("pot_big_house") + "quit\n"),
            0)
      << output;
  EXPECT_FALSE(Logged("startmake")) << output;
  json::Value r = server.Post("startmake", "startmake", udid, {{"item_id", "2010020"}});
  EXPECT_EQ(r["error_code"].AsString(), "423");
  EXPECT_EQ(Held(2011020), 2);
}

TEST_F(PotBirdE2E, AnAcceptedQuestHandedInPaysItsRewardsAndMovesTheCamp) {
  // A light quest asking for two of 2011100: three coins' worth of rewards and a prize.
  Admin({"set-quest", udid, "0", "7000020", "3600"});
  Hold("2011100", 2);
  Set("game_coin", "1000");
  const int64_t stones = Held(2013010), prize = Held(2010210);
  ASSERT_EQ(Play(kToHouse +
                 "wait-shown **/Bird 10\n"
                 "expect-hidden **/Bird/Tip\n"
                 "tap **/Bird 10\n"
                 "wait-shown **/PanelRequest/Base/Accept 10\n"
                 "wait 1\n" +
                 Shot("quest_offer") +
                 "tap @OnClickAccept 10\n"
                 "wait-log \"Receive GetWork\" 10\n"
                 "wait-shown **/PanelRequest/Base/Pay 10\n"
                 "expect-shown **/Bird/Tip\n"
                 "expect-usable **/PanelRequest/Base/Pay/BtnPay\n"
                 "tap @OnClickPay 10\n"
                 "wait-log \"Receive FinishWork\" 10\n"
                 "wait-gone **/PanelRequest/Base 10\n"
                 "wait-shown **/Panel_GetItem 10\n"
                 "wait-text \"x400\" 10\n"
                 "wait 1\n" +
                 Shot("quest_rewards") +
                 "tap @OnClickClose 10\n"
                 "wait-gone **/Panel_GetItem 10\n"
                 "wait-shown **/Feather 10\n"
                 "tap **/Feather 10\n"
                 "wait-text \"10 minutes\" 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Held(2011100), 0);  // taken once
  EXPECT_EQ(Column("game_coin"), 1400);
  EXPECT_EQ(Held(2013010), stones + 2);
  EXPECT_EQ(Held(2010210), prize + 1);
  EXPECT_EQ(Column("campindex"), 100);
  EXPECT_EQ(Column("quest_status"), -1);
  EXPECT_TRUE(Logged("\"campindex\":100")) << output;

  // The camp popup, from the info strip's balance bar or from a request's
  // camp icon, shows the new balance: 51 to 49.
  Admin({"set-quest", udid, "0", "7000020", "3600"});
  ASSERT_EQ(Play(kToHouse +
                 "tap **/PanelInfo/Camp 10\n"
                 "wait-shown **/Panel_Camp 10\n"
                 "wait-text \"51%\" 10\n"
                 "wait-text \"49%\" 10\n"
                 "wait 1\n" +
                 Shot("camp") +
                 "tap **/Panel_Camp/Base/BtnClose 10\n"
                 "wait-gone **/Panel_Camp 10\n"
                 "tap **/Bird 10\n"
                 "wait-shown **/PanelRequest/Base/Accept 10\n"
                 "tap **/PanelRequest/Base/CampIcon 10\n"
                 "wait-shown **/Panel_Camp 10\n"
                 "quit\n"),
            0)
      << output;
}

TEST_F(PotBirdE2E, ARefusedQuestLeavesEveryCountAsItWas) {
  const std::string before = json::Write(server.Show(udid)["items"]);
  const int64_t camp = Column("campindex");
  ASSERT_EQ(Play(kToHouse + "tap @OnClickBird 10\n"
                            "wait-shown **/PanelRequest/Base/Refuse 10\n"
                            "tap @OnClickRefuse 10\n"
                            "wait-log \"Receive DenyWork\" 10\n"
                            "wait-gone **/PanelRequest/Base 10\n"
                            "wait-shown **/Feather 10\n"
                            "wait-gone **/Bird 10\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(json::Write(server.Show(udid)["items"]), before);
  EXPECT_EQ(Column("campindex"), camp);
  EXPECT_EQ(Column("quest_status"), -1);
}

}  // namespace
