// The new player's first hour end to end: the headless client against a local
// server on the test clock. A fresh device names the witch, plays the first
// story and every tutorial step (the vine, feeding the man, the pot, the
// kitchen, naming the man, the bird) to free play; the next start goes
// straight to the house, where the story board plays the first stage of
// chapter 1 once (its cost is held) and refuses the next one (it is not).
// A start that breaks off inside a step finds the same step again.
#include <sstream>

#include "patch_login_fixture.h"
#include "server/test_server.h"

namespace {

namespace json = lantern::json;

// Skips the story being played to its end (the later stages have no choice).
const char* kSkip = "tap @OnClickSkip 30\n";
// The tip about the recipe a stage unlocked.
const char* kRecipeTip = "wait-text \"New recipe unlocked\" 10\ntap @OnClickClose 10\n";
// No developer failure tip may show at any point of the tutorial.
const char* kNoFailure = "expect-no-text 失敗\nexpect-no-text _Fail\n";

std::string FirstStoryToFeeding() {
  return std::string(
             "wait-scene Login 60\ntap @SendLogin 10\ntype @PanelInputName.Name Ann\ntap @OnClickOK 10\n"
             "wait-scene Story 30\ntap @OnClickSkip 30\ntap @OnClickChose 20\ntap @OnClickSkip 20\n"
             // 1000010's step has nothing to show: 1000020 starts at once.
             "wait-log \"Start Story:1000020\" 60\n") +
         kSkip + "wait-text \"A vine has grown\" 60\n" + kNoFailure +
         "tap @OnClickClose 10\nwait-log \"Start Story:1000030\" 60\n" + kSkip +
         "wait-text \"He looks hungry\" 60\n" + kRecipeTip + "wait-shown **/G_CircleMask 10\n";
}

class TutorialE2E : public patch_login::PackedServerE2E {
 protected:
  void SetUp() override {
    PackedServerE2E::SetUp();
    server.UseTestClock();
  }
  int Play(const std::string& script) {
    return RunClient(script, server.base_url(), server.patch_base_url(), 0, 240);
  }
  std::string Udid() {
    std::istringstream players(server.Admin({"players"}));
    std::string udid;
    players >> udid;
    return udid;
  }
  static int64_t Find(const json::Value& list, const char* key, int64_t id, const char* field) {
    for (const auto& row : list.AsArray())
      if (row[key].AsInt() == id) return row[field].AsInt();
    return -1;
  }
};

TEST_F(TutorialE2E, AFreshDeviceIsLedThroughEveryStepToFreePlayAndThenLogsStraightIntoTheHouse) {
  std::string script = FirstStoryToFeeding() +
                       // Feeding: only the spotlight's hole takes taps.
                       "tap @SysHouse.spineMan 10\nwait-text \"Tap Eat\" 10\n"
                       "tap **/Btn_ActEat 10\nwait-text \"Pick a dish\" 10\n"
                       "tap **/G_Food_2010110/BtnSend 10\nwait-log \"Receive FeedMan\" 20\n"
                       "wait-gone **/PanelGiveItem 10\nwait-text \"Well fed\" 20\n" +
                       kNoFailure +
                       "tap @OnClickClose 10\n"
                       // The pot.
                       "wait-log \"Start Story:1000040\" 60\n" +
                       kSkip +
                       "wait-text \"This is your alchemy pot\" 60\ntap @OnClickClose 10\n"
                       "wait-text \"Potions are brewed\" 10\ntap @OnClickClose 10\n"
                       "wait-text \"Tap the pot\" 10\ntap @SysAlchemy.Boiler 10\n"
                       "wait-text \"Choose a recipe\" 10\ntap @G_CircleMask.myBtn 10\n"
                       "wait-text \"Tap Brew\" 10\ntap @OnClickStartAlchemy 10\n"
                       "wait-text \"The pot is at work\" 30\ntap @OnClickClose 10\n"
                       // The kitchen.
                       "wait-log \"Start Story:1000050\" 60\n" +
                       kSkip + "wait-text \"The kitchen is back\" 60\ntap @OnClickClose 10\n" +
                       // Naming the man. The kitchen's recipe tip, left open
                       // under the step's own, does not stay over the story.
                       "wait-log \"Start Story:1000060\" 60\nwait-gone **/Panel_TipBox 5\n" + kSkip +
                       "wait-text \"Give him a name\" 60\ntype @PanelInputName.Name Gil\ntap @OnClickOK 10\n"
                       "wait-log \"Receive SetManName\" 20\n"
                       // The last stage, the bird's tips and free play.
                       "wait-log \"Start Story:1000070\" 60\n" +
                       kSkip +
                       "wait-text \"Tap the bird\" 60\ntap @SysQuest.Bird 10\n"
                       "wait-text \"Accept the request\" 10\ntap @OnClickAccept 10\n"
                       "wait-text \"The bird brings requests\" 30\ntap @OnClickClose 10\n"
                       "wait-text \"The story goes on\" 10\ntap @OnClickClose 10\n"
                       "wait-text \"That is all for now\" 10\ntap @OnClickClose 10\n"
                       "wait-log \"Tutorial finished\" 10\n" +
                       kNoFailure + "quit\n";
  ASSERT_EQ(Play(script), 0) << output;
  for (const char* stage : {"1000010", "1000020", "1000030", "1000040", "1000050", "1000060", "1000070"})
    EXPECT_EQ(Lines(std::string("Start Story:") + stage).size(), 1u) << stage << " plays once";
  EXPECT_TRUE(Logged("ctrl:feedfood")) << "the dish the step led to";
  EXPECT_TRUE(Logged("ctrl:startmake")) << "the brew the step led to";
  EXPECT_TRUE(Logged("ctrl:getwork")) << "the request the step led to";

  const std::string udid = Udid();
  json::Value shown = server.Show(udid);
  EXPECT_EQ(shown["player"]["manname"].AsString(), "Gil");
  for (int64_t stage = 1000010; stage <= 1000070; stage += 10)
    EXPECT_EQ(Find(shown["stages"], "stage_id", stage, "status"), 2) << stage;
  EXPECT_EQ(Find(shown["stages"], "stage_id", 1001010, "status"), 1)
      << "the tutorial is over: chapter 1 is open";
  EXPECT_EQ(shown["player"]["quest_status"].AsInt(-1), 1) << "the request accepted";

  // The next start: straight into the house; from the board the first stage
  // of chapter 1 is held and plays, paid once; the next one is not held.
  ASSERT_EQ(Play(std::string("wait-scene Login 60\ntap @SendLogin 10\nwait-scene Main 60\n") +
                 "expect-no-log \"Start Story\" 2\ntap-if @OnClickClose 5\n"
                 "tap @OnClickStory 10\ntap **/Type 10\ntap **/Option_0 10\n"
                 "tap **/BtnChapter_1 10\nwait 2.5\n"
                 "tap **/BtnStage_1001010 10\nwait-shown **/PanelStoryDetail 10\nwait 0.5\n"
                 "expect-usable **/BtnPay\ntap **/BtnPay 10\nwait-scene Story 30\n"
                 "tap @OnClickSkip 30\ntap @OnClickChose 20\ntap @OnClickSkip 20\n"
                 "wait-scene Main 60\n" +
                 kRecipeTip +
                 "tap @OnClickStory 10\ntap **/BtnChapter_1 10\nwait 2.5\n"
                 "tap **/BtnStage_1001020 10\nwait-shown **/PanelStoryDetail 10\nwait 0.5\n"
                 "expect-unusable **/BtnPay\ntap-if **/BtnPay 2\nexpect-no-log ctrl:pass_stage 1\nquit\n"),
            0)
      << output;
  EXPECT_EQ(Lines("ctrl:pass_stage").size(), 1u) << "paid once";
  EXPECT_FALSE(Logged("Story End Show Tutorial: 10000"));
  shown = server.Show(udid);
  EXPECT_EQ(Find(shown["stages"], "stage_id", 1001010, "status"), 2);
  EXPECT_EQ(Find(shown["stages"], "stage_id", 1001020, "status"), 1);
  EXPECT_EQ(Find(shown["items"], "item_id", 2013030, "nums"), 0);
}

TEST_F(TutorialE2E, AStartBrokenOffInAStepFindsTheSameStepAgain) {
  ASSERT_EQ(Play(FirstStoryToFeeding() + "quit\n"), 0) << output;
  // The feeding stage was paid and played; its step comes back after it is
  // played again, with the same spotlight, but not the tip of the recipe the
  // stage unlocked: that was announced when it was passed.
  ASSERT_EQ(Play("wait-scene Login 60\ntap @SendLogin 10\nwait-scene Story 60\n" + std::string(kSkip) +
                 "wait-text \"He looks hungry\" 60\nexpect-no-text \"New recipe unlocked\" 1\n"
                 "wait-shown **/G_CircleMask 10\n"
                 "tap @SysHouse.spineMan 10\nwait-text \"Tap Eat\" 10\nquit\n"),
            0)
      << output;
  EXPECT_EQ(Lines("Start Story:1000030").size(), 1u);
  EXPECT_EQ(Lines("ctrl:pass_stage").size(), 0u) << "a stage played again is not paid again";
}

}  // namespace
