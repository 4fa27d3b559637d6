// The story board end to end: the headless client against a local server. A
// player past the tutorial opens the board from the house, plays the stage
// whose cost is held (paid once, the next stage opens) and cannot pay for the
// next one without its item; a player who has finished every main stage still
// finds every chapter on the board and reads the last stage again.
#include "house_e2e_fixture.h"
#include "server/test_server.h"

namespace {

namespace fs = std::filesystem;
namespace json = lantern::json;

class StoryBoardE2E : public house_e2e::HouseE2E {
 protected:
  static int64_t Count(const json::Value& list, const char* key, int64_t id, const char* field) {
    for (const auto& row : list.AsArray())
      if (row[key].AsInt() == id) return row[field].AsInt();
    return -1;
  }
};

TEST_F(StoryBoardE2E, AHeldCostPlaysOnceAndAMissingOneCannotBePaid) {
  Hold("2013030", 1);
  Hold("2019980", 1000);

  const std::string shots = (server.root() / "shots").string();
  fs::create_directories(shots);
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n"
                 "tap-if @OnClickClose 5\n"  // the tip about the man's state
                 "tap @OnClickStory 10\n"
                 "wait 1\n"
                 "screenshot " +
                 shots +
                 "/open.png\n"
                 "tap **/BtnChapter_1 10\n"
                 "wait 2.2\n"
                 "screenshot " +
                 shots +
                 "/board.png\n"
                 "tap **/BtnStage_1001020 10\n"
                 "wait-shown **/PanelStoryDetail 10\n"
                 "wait 0.5\n"
                 "expect-usable **/BtnPay\n"
                 "screenshot " +
                 shots +
                 "/detail.png\n"
                 "tap **/BtnPay 10\n"
                 "wait-scene Story 30\n"
                 "tap @OnClickSkip 20\n"
                 "wait-scene Main 30\n"
                 "wait 1\n"
                 "screenshot " +
                 shots +
                 "/back.png\n"
                 "tap-if @OnClickClose 5\n"  // the recipe the stage unlocked
                 "tap @OnClickStory 10\n"
                 "tap **/BtnChapter_1 10\n"
                 "wait 2.2\n"
                 "tap **/BtnStage_1001030 10\n"
                 "wait-shown **/PanelStoryDetail 10\n"
                 "wait 0.5\n"
                 "screenshot " +
                 shots +
                 "/unaffordable.png\n"
                 "expect-unusable **/BtnPay\n"
                 "expect-no-log ctrl:pass_stage 1\n"
                 "quit\n"),
            0)
      << output;
  json::Value shown = server.Show(udid);
  EXPECT_EQ(Count(shown["stages"], "stage_id", 1001020, "status"), 2);
  EXPECT_EQ(Count(shown["stages"], "stage_id", 1001030, "status"), 1);
  EXPECT_EQ(Count(shown["items"], "item_id", 2013030, "nums"), 0);
  EXPECT_EQ(Count(shown["items"], "item_id", 2019980, "nums"), 400);
}

// The man's bundle, open in the house since his action book showed his
// portrait, is asked for again as the next stage of the chapter just read
// comes up: the loading screen leaves it open, and the story shows every
// picture of him.
TEST_F(StoryBoardE2E, AStoryReusingTheBundleTheHouseHeldShowsEveryPicture) {
  Hold("2013030", 1);
  const char* keep = std::getenv("LANTERN_SHOT_DIR");
  const std::string shots = keep ? std::string(keep) : (server.root() / "shots").string();
  fs::create_directories(shots);
  const std::string toStage =
      "tap-if @OnClickClose 5\n"
      "tap @OnClickStory 10\n"
      "tap **/BtnChapter_1 10\n"
      "wait 2.2\n";
  ASSERT_EQ(Play("wait-scene Login 30\ntap @SendLogin 10\nwait-scene Main 30\n" + toStage +
                 "tap **/BtnStage_1001010 10\n"
                 "tap **/BtnRead 10\n"
                 "wait-scene Story 30\n"
                 "tap @OnClickSkip 20\n"
                 "tap-if @OnClickChose 10\n"  // its choice stops the fast-forward
                 "tap-if @OnClickSkip 10\n"
                 "wait-scene Main 30\n"
                 "tap-if @OnClickClose 5\n"
                 "tap @OnClickBook 10\n"
                 "wait 1\n"
                 "screenshot " +
                 shots + "/reuse_book.png\n" + "tap **/PanelAction/Base/BtnClose 10\n" + toStage +
                 "tap **/BtnStage_1001020 10\n"
                 "tap **/BtnPay 10\n"
                 "wait-scene Story 30\n"
                 "wait-text \"fresh bread\" 30\n"
                 "wait 1\n"
                 "screenshot " +
                 shots +
                 "/reuse_story.png\n"
                 "expect-no-log \"Sprite not found\"\n"
                 "tap @OnClickSkip 20\n"
                 "wait-scene Main 30\n"
                 "wait 1\n"
                 "screenshot " +
                 shots +
                 "/reuse_house.png\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(output.find("Sprite not found"), std::string::npos) << output;
}

// Finishing the last main stage opens only a side stage: no main stage is
// left open, and the board still lists every chapter at the next login.
TEST_F(StoryBoardE2E, EveryMainStageFinishedKeepsEveryChapterListed) {
  for (const char* stage : {"1001020", "1001030", "1001040", "1001050", "1002010", "1002020"})
    Admin({"set-stage", udid, stage, "2"});
  Admin({"set-stage", udid, "1201010", "1"});  // what paying for 1002020 opens
  Hold("2013030", 0);                          // reading again costs nothing

  ASSERT_EQ(Play(house_e2e::kToHouse +
                 "advance 61\n"  // both clocks, as after a pause
                 "tap @OnClickStory 10\n"
                 "wait 1\n"
                 "expect-text **/BtnChapter_0/Text \"Prologue\"\n"
                 "expect-text **/BtnChapter_1/Text \"Chapter 1\"\n"
                 "expect-text **/BtnChapter_2/Text \"Chapter 2\"\n"
                 "expect-hidden **/BtnChapter_3\n"
                 "tap **/BtnChapter_2 10\n"
                 "wait 1\n"
                 "expect-usable **/BtnStage_1002010\n"
                 "expect-usable **/BtnStage_1002020\n" +
                 Shot("board_all_finished") +
                 "tap **/BtnStage_1002020 10\n"
                 "wait-shown **/PanelStoryDetail 10\n"
                 "wait 0.5\n"
                 "expect-hidden **/BtnPay\n"
                 "expect-text **/BtnRead \"Read again\"\n"
                 "expect-usable **/BtnRead\n" +
                 Shot("last_stage_read_again") +
                 "tap **/BtnRead 10\n"
                 "wait-scene Story 30\n"
                 "tap @OnClickSkip 20\n"
                 "wait-scene Main 30\n"
                 "tap-if @OnClickClose 5\n"
                 "tap @OnClickStory 10\n"
                 "wait 1\n"
                 "expect-text **/BtnChapter_2/Text \"Chapter 2\"\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(output.find("_送出完成關卡"), std::string::npos) << "reading again pays nothing";
  // The server still holds the story as it was.
  json::Value shown = server.Show(udid);
  EXPECT_EQ(Count(shown["stages"], "stage_id", 1002020, "status"), 2);
  EXPECT_EQ(Count(shown["stages"], "stage_id", 1201010, "status"), 1);
  EXPECT_NE(output.find("_目前主線進度: Chapter.1100020 Stage.1002020"), std::string::npos) << output;
}

}  // namespace
