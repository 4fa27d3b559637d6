// The cats and the trash end to end: the headless client on its virtual
// clock against a local server on the test clock. A delivery shows in the bag
// only once a cat has walked it home, and collecting the bag adds the finds;
// a hungry cat is fed with one cat food; trash set on the server shows on the
// floor, the man cleans a piece for its reward, refuses while asleep, and a
// new piece appears when the countdown comes round.
#include <fstream>

#include "house_e2e_fixture.h"
#include "server/test_server.h"

namespace {

namespace json = lantern::json;

class CatsTrashE2E : public house_e2e::HouseE2E {
 protected:
  // An item's name in English, from the packed localization sheet.
  static std::string EnglishName(int64_t id) {
    std::ifstream in(Content() / "sheets" / "LocalizationData.json");
    const std::string key = "{\"pkey\":" + std::to_string(id) + ",";
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(key, 0) != 0) continue;
      auto row = json::Parse(line);
      if (row.ok()) return (*row.value)["en_US"].AsString();
    }
    return "?";
  }
  // The position of the first line containing `text` in the output (npos: none).
  size_t Where(const std::string& text) const { return output.find(text); }
};

// Into the house with the floor clear: the tip about the man's state would
// cover it.
const std::string kToFloor =
    "wait-scene Login 30\n"
    "tap @SendLogin 10\n"
    "wait-scene Main 30\n"
    "wait-log \"Receive CheckManState\" 20\n"
    "wait-shown **/Panel_TipBox 10\n"
    "tap @OnClickClose 10\n"
    "wait-gone **/Panel_TipBox 10\n";

TEST_F(CatsTrashE2E, ADeliveryShowsInTheBagAfterTheWalkAndCollectingItAddsTheFinds) {
  // Far enough ahead that the login and the house's first check come before
  // it, however slow the machine: the client's clock moves a frame step a
  // frame while it waits for the replies.
  server.Admin({"set-timer", udid, "cat", "3600"});
  ASSERT_EQ(Play(kToFloor +
                 "wait-log \"Receive CheckCatWork\" 20\n"
                 "wait-shown **/SpineCat 10\n"
                 "expect-hidden @SysCatWork.Bag\n"
                 "advance 3601\n"
                 "wait-log \"A cat walks out with its bag\" 20\n"
                 "expect-hidden @SysCatWork.Bag\n"
                 // The walk home counts frames: slow in wall time on a busy machine.
                 "wait-shown @SysCatWork.Bag 60\n" +
                 Shot("cat_bag") + "quit\n"),
            0)
      << output;
  // The bag was hidden while the cat walked and shown once it was home.
  ASSERT_NE(Where("A cat walks out with its bag"), std::string::npos);
  ASSERT_NE(Where("A cat is home with its bag"), std::string::npos) << output;
  EXPECT_LT(Where("A cat walks out with its bag"), Where("A cat is home with its bag"));

  // The find waits in the bag; collected, the popup names it and it is added.
  json::Value bag = server.Post("checkcatitems", "checkcatitems", udid)["cat_items"];
  ASSERT_EQ(bag["item_nums"].AsInt(), 1);
  const int64_t find = bag["item_01"].AsInt();
  const int64_t held = Held(find);
  ASSERT_EQ(Play(kToFloor +
                 "wait-shown @SysCatWork.Bag 20\n"
                 "tap @SysCatWork.Bag 10\n"
                 "wait-shown **/Panel_GetItem 10\n"
                 "wait-text \"" +
                 EnglishName(find) +
                 "\" 10\n"
                 "wait 1\n" +
                 Shot("cat_finds") +
                 "tap **/Panel_GetItem/Base/BtnClose 10\n"
                 "wait-gone @SysCatWork.Bag 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Held(find), held + 1);
  EXPECT_EQ(server.Post("checkcatitems", "checkcatitems", udid)["cat_items"]["item_nums"].AsInt(), 0);
}

TEST_F(CatsTrashE2E, TheLevelUpOfferedAfterFiveDeliveriesComesBackSixHoursAfterADeclineAndCostsItsPrice) {
  server.Admin({"set-timer", udid, "cat", "0"});
  Set("game_coin", "800");
  const std::string collect =
      "wait-shown @SysCatWork.Bag 60\n"
      "tap @SysCatWork.Bag 10\n"
      "wait-log \"Receive GetCatItem\" 10\n"
      "wait-text \"Raise the cats' level for 500 coins?\" 10\n"
      "wait 1\n";
  ASSERT_EQ(Play(kToFloor + "advance 9001\n" + collect +
                 "tap @OnClickNo 10\n"
                 "wait-log \"Receive RejectCatLvUp\" 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_GT(Column("cat_ask_after"), 0);
  EXPECT_EQ(Column("cat_level"), 1);
  EXPECT_EQ(Column("game_coin"), 800);

  // Fed again, the cats deliver more; six hours on, the offer is back.
  Set("cat_full", "100");
  server.Admin({"set-timer", udid, "cat", "0"});
  ASSERT_EQ(Play(kToFloor + "advance 21601\n" + collect + Shot("cat_level_up") +
                 "tap @OnClickOk 10\n"
                 "wait-log \"Receive PayCatLvUp\" 10\n"
                 "wait-text \"The cats reached level 2!\" 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("cat_level"), 2);
  EXPECT_EQ(Column("game_coin"), 300);
}

TEST_F(CatsTrashE2E, AHungryCatIsFedWithOneCatFoodAndItsMarkerGoes) {
  Set("cat_full", "0");
  ASSERT_EQ(Play(kToFloor +
                 "wait-log \"Receive CheckCatWork\" 20\n"
                 "wait-shown **/HungryTip 10\n"
                 "tap **/SpineCat 10\n"
                 "wait-shown **/Btn_ActFeed 10\n"
                 "expect-text **/Btn_ActFeed/TextInBagNum x3\n" +
                 Shot("cat_tapped") +
                 "tap **/Btn_ActFeed 10\n"
                 "wait-log \"Receive FeedCat\" 10\n"
                 "wait-gone **/HungryTip 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Held(2010600), 2);
  EXPECT_EQ(Column("cat_full"), 100);

  // With no cat food the count is red and nothing is sent.
  Hold("2010600", 0);
  ASSERT_EQ(Play(kToFloor +
                 "wait-log \"Receive CheckCatWork\" 20\n"
                 "tap **/SpineCat 10\n"
                 "wait-shown **/Btn_ActFeed 10\n"
                 "expect-text **/Btn_ActFeed/TextInBagNum x0\n" +
                 Shot("cat_no_food") +
                 "tap **/Btn_ActFeed 10\n"
                 "expect-no-log \"Receive FeedCat\" 2\n"
                 "quit\n"),
            0)
      << output;
}

TEST_F(CatsTrashE2E, TheSecondCatJoinsWhenTheHouseReachesLevel17DuringTheVisitAndTakesItsTurn) {
  Set("house_lv", "16");
  Set("game_coin", "20000");
  server.Admin({"set-timer", udid, "cat", "60"});
  ASSERT_EQ(Play(kToFloor +
                 "wait-log \"Receive CheckCatWork\" 20\n"
                 "wait-shown **/SpineCat 10\n"
                 "expect-hidden **/SpineCat2\n"
                 "tap **/BtnHouseLv 10\n"
                 "wait-shown **/G_HouseLv_17 10\n"
                 "wait 1\n"
                 "expect-usable **/G_HouseLv_17/BtnBuy\n"
                 "tap **/G_HouseLv_17/BtnBuy 10\n"
                 "wait-log \"Receive HouseLvUp\" 10\n"
                 "wait-shown **/SpineCat2 10\n"
                 "wait 2\n" +
                 Shot("two_cats") +
                 "tap **/SpineCat2 10\n"
                 "wait-shown **/Btn_ActFeed 10\n"
                 "expect-text **/PanelInteractive/ButtonGroup/Lv Lv.1\n"
                 "tap **/Btn_ActNone 10\n"
                 "wait-gone **/Btn_ActFeed 10\n"
                 // The first cat brings the delivery that was due; with two
                 // cats the next one comes in half the time, by the second.
                 "advance 61\n"
                 "wait-log \"A cat walks out with its bag: SpineCat\" 20\n"
                 "wait-shown @SysCatWork.Bag 30\n"
                 "advance 901\n"
                 "wait-log \"A cat walks out with its bag: SpineCat2\" 20\n"
                 "wait-log \"A cat is home with its bag: SpineCat2\" 30\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Lines("A cat walks out with its bag").size(), 2u) << output;
  const json::Value shown = Show();
  EXPECT_EQ(shown["player"]["house_lv"].AsInt(), 17);
  EXPECT_EQ(shown["player"]["game_coin"].AsInt(), 20000 - 17000);
  int64_t bag = 0;
  for (const auto& e : shown["cat_bag"].AsArray()) bag += e["nums"].AsInt();
  EXPECT_EQ(bag, 2);

  // The next visit starts with both cats, and no third one.
  ASSERT_EQ(Play(kToFloor + "wait-shown **/SpineCat2 10\nexpect-shown **/SpineCat\nquit\n"), 0) << output;
  EXPECT_EQ(Lines("The cat's template").size(), 0u) << output;
}

TEST_F(CatsTrashE2E, TheManCleansAPieceForItsRewardRefusesAsleepAndTheCountdownBringsANewOne) {
  Set("trash_num", "3");
  const int64_t coins = Column("game_coin");
  ASSERT_EQ(Play(kToFloor +
                 "wait-log \"Trash on the floor: 3\" 20\n"
                 "wait-shown @SysHouse.spineMan 10\n" +
                 Shot("trash") +
                 "tap @SysTrash.ShownTrash 10\n"
                 "wait-shown **/Btn_ActClear 10\n"
                 "expect-hidden **/Btn_ActFeed\n"
                 "tap **/Btn_ActClear 10\n"
                 "wait-log \"The man cleans the trash\" 10\n"
                 // He walks to the piece and cleans it: frames, slow on a busy machine.
                 "wait-log \"Trash cleared\" 60\n"
                 "wait-shown **/Panel_GetItem 10\n"
                 "wait 1\n" +
                 Shot("trash_reward") +
                 "tap **/Panel_GetItem/Base/BtnClose 10\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Lines("Trash on the floor").size(), 1u) << output;
  EXPECT_EQ(Column("trash_num"), 2);
  auto cleared = Lines("Trash cleared: +");
  ASSERT_EQ(cleared.size(), 1u);
  int64_t gain = std::stoll(cleared[0].substr(cleared[0].find('+') + 1));
  EXPECT_GE(gain, 10);
  EXPECT_LE(gain, 30);
  EXPECT_EQ(Column("game_coin"), coins + gain);

  // Asleep, he refuses: the tip names him, the piece stays and can be
  // tapped again. The countdown then brings the next piece.
  Set("rest_status", "1");
  ASSERT_EQ(Play(kToFloor + "wait-log \"Trash on the floor: 2\" 20\n"
                            "tap @SysTrash.ShownTrash 10\n"
                            "tap **/Btn_ActClear 10\n"
                            "wait-text \"is busy or asleep\" 10\n"
                            "tap-if @OnClickClose 5\n"
                            "expect-shown @SysTrash.ShownTrash\n"
                            "tap @SysTrash.ShownTrash 10\n"
                            "wait-shown **/Btn_ActClear 10\n"
                            "advance 1201\n"
                            "wait-log \"Trash on the floor: 3\" 20\n"
                            "quit\n"),
            0)
      << output;
  EXPECT_EQ(Column("trash_num"), 3);
  EXPECT_EQ(Lines("The man cleans the trash").size(), 0u);
}

}  // namespace
