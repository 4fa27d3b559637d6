// The walk of the story player over a recording stage: next keys, choices,
// fast-forward, caching, the end, and content that leads nowhere.
#include "game/story/sys_story.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/local_store.h"
#include "game/base/system_data.h"
#include "game/story/story_test_fixture.h"
#include "game/ui/ui_popup_mgr.h"

namespace {

using lantern::Engine;
using lantern::Task;
using lantern::World;
using namespace story_test;

// Writes down every call with the stage multiplier at that moment; sequences
// take one frame, as the quickest stage would, and a line waits for a tap
// unless `autoPass` is set.
class RecordingStage : public IStoryStage {
 public:
  // Call order is kept across the whole play, so a test can compare the complete list. SetTalker,
  // SetChoseText and SetTimeScale leave no entry of their own.
  std::vector<std::string> calls;
  // Pairs of answer text and the key the walk goes on from. A non-empty list is how
  // WaitingForChoice knows that a question is open, so FinishChose has to empty it.
  std::vector<std::pair<std::string, int32_t>> choices;
  std::shared_ptr<MyIntEvent> callback;
  float scale = 1;
  // Held back from `calls` and merged into the next Talk entry, so one string shows who speaks,
  // with which head picture, and what is said.
  std::string talker;
  bool autoPass = true;
  int taps = 0;

  // The suffix is decided when the call is made: at scale 1 a fade-in of role 3 reads "In2:3", at
  // any other scale "In2:3@ff". Expected lists can thus prove which rows ran in fast-forward.
  void Note(std::string s) { calls.push_back(std::move(s) + (scale == 1 ? "" : "@ff")); }
  Task Frame() { co_await lantern::NextFrame(); }

  void AddRole(int32_t id, Picture full, Picture face) override {
    // The full picture is dereferenced unchecked, so a role must come with one; only the face may
    // be empty, written as "-".
    Note("Add" + std::to_string(id) + ":" + full->name() + ":" + (face ? face->name() : "-"));
  }
  void ChangeRoleFace(int32_t id, Picture face) override {
    Note("Face" + std::to_string(id) + ":" + (face ? face->name() : "-"));
  }
  Task IE_RoleIn(int32_t type, int32_t id) override {
    Note("In" + std::to_string(type) + ":" + std::to_string(id));
    co_await Frame();
  }
  Task IE_RoleOut(int32_t type, int32_t id) override {
    Note("Out" + std::to_string(type) + ":" + std::to_string(id));
    co_await Frame();
  }
  Task IE_RoleShake(int32_t id) override {
    Note("ShakeRole" + std::to_string(id));
    co_await Frame();
  }
  void SetTalker(const std::string& name, Picture img) override {
    talker = name + "|" + (img ? img->name() : "-");
  }
  Task IE_Talk(std::string talk) override {
    // Noted before the wait, so a test can stop on the first Talk entry while that line is still
    // holding the walk.
    Note("Talk:" + talker + ":" + talk);
    co_await Frame();
    if (!autoPass) {
      // Taps are a counter, so one given before the wait begins still counts. Each line uses up
      // exactly one, and a second line would need a second tap.
      co_await lantern::WaitUntil([this] { return taps > 0; });
      --taps;
    }
  }
  void SetChoseText(int index, const std::string& chose, int32_t nextid,
                    std::shared_ptr<MyIntEvent> cb) override {
    // Answers past the fourth are dropped without a trace, so `choices` never holds more than
    // four.
    if (index >= 4) return;
    choices.emplace_back(chose, nextid);
    callback = std::move(cb);
  }
  Task IE_Chose(DialogueChapter data) override {
    // The question is recorded as it stands in the row, markers included, while answer texts
    // arrive already substituted.
    Note("Chose:" + data.Dialogue_zh_TW.str());
    co_await Frame();
  }
  void FinishChose() override {
    Note("FinishChose");
    choices.clear();
  }
  void IsShowSkip(bool on) override { Note(on ? "SkipShown" : "SkipHidden"); }
  Task IE_ScreenText(std::string talk) override {
    Note("ScreenText:" + talk);
    co_await Frame();
  }
  void SetSceneName(const std::string& name) override { Note("Place:" + name); }
  Task IE_ChangeBg(Picture p) override {
    Note("Bg:" + (p ? p->name() : std::string("-")));
    co_await Frame();
  }
  Task IE_ScreenShake() override {
    Note("ShakeScreen");
    co_await Frame();
  }
  Task IE_DarkIn() override {
    Note("DarkIn");
    co_await Frame();
  }
  Task IE_DarkOut() override {
    Note("DarkOut");
    co_await Frame();
  }
  Task IE_MemoryIn() override {
    Note("MemoryIn");
    co_await Frame();
  }
  Task IE_MemoryOut() override {
    Note("MemoryOut");
    co_await Frame();
  }
  Task IE_CGIn(Picture p) override {
    Note("CGIn:" + (p ? p->name() : std::string("-")));
    co_await Frame();
  }
  Task IE_CGOut() override {
    Note("CGOut");
    co_await Frame();
  }
  Task IE_EndStory() override {
    Note("EndStory");
    co_await Frame();
  }
  void SetTimeScale(float v) override { scale = v; }
  float GetTimeScale() const override { return scale; }

  // Matches the whole entry, suffix included: a call made in fast-forward is found only when "@ff"
  // is part of the string asked for.
  bool Called(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }
  int CountPrefix(const std::string& p) const {
    // rfind with position 0 can match only at the start, so "Talk" counts each spoken line
    // whatever its speaker, text or pace.
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.rfind(p, 0) == 0; }));
  }
};

// Drives a real SysStory over the recording stage. A test adds its chapter, sets autoPass if lines
// should wait, then calls Play, which returns at the end of the story or at an earlier point the
// test names.
class StoryWalkTest : public StoryTest {
 protected:
  // Opens a story scene for the stage and runs frames until `until` holds.
  SysStory* Play(int32_t stage, const std::function<bool()>& until = {}) {
    SystemData::PlayerData.myStory.playStage = stage;
    // A fresh recorder for each play, so entries, taps and choices of an earlier play cannot
    // satisfy a later check. The assignment also resets autoPass to true, which is why it is
    // copied in again on the next line.
    this->stage = RecordingStage();
    this->stage.autoPass = autoPass;
    // The counter gives each play its own scene name: Story1, Story2 and so on.
    lantern::Scene* scene = World::Get().CreateScene("Story" + std::to_string(++plays));
    story = scene->CreateRoot("SysStory")->AddComponent<SysStory>();
    // Set before any frame is run here, so the walk finds the recorder when it first asks for its
    // stage.
    story->SetStage(&this->stage);
    RunUntil(until ? until : [this] { return story->isEnd; });
    return story;
  }
  // The limit turns a walk that never reaches the condition into a failed expectation instead of
  // an endless loop. The test still carries on after such a failure.
  void RunUntil(const std::function<bool()>& until) { EXPECT_TRUE(Engine::Get().RunUntil(until, 5000)); }
  bool WaitingForChoice() const { return !stage.choices.empty() && !story->isEnd; }

  RecordingStage stage;
  SysStory* story = nullptr;
  int plays = 0;
  // Must be changed before Play, which copies it to the new stage; a change made afterwards does
  // not reach the running play.
  bool autoPass = true;
};

TEST(StoryNextKey, FollowsNextpKeyOrTheKeyAboveAndHoldsOnChoicesAndEnd) {
  struct Case {
    Cmd cmd;
    int32_t next, key, expected;
  } cases[] = {
      {Cmd::Talk, 0, 5, 6},     {Cmd::Talk, 7, 5, 7}, {Cmd::FadeIn, 7, 100, 7},        {Cmd::Chose, 7, 5, 5},
      {Cmd::ChoseSrc, 7, 5, 5}, {Cmd::End, 7, 5, 5},  {static_cast<Cmd>(77), 0, 5, 6},
  };
  for (auto& c : cases) {
    // The row's own key is 0 throughout, so the results show that counting starts from the key
    // passed in: Talk without a next key at 5 gives 6, not 1. Choices and the End row return the
    // key unchanged even though they name 7.
    EXPECT_EQ(SysStory::GetNextpKey(Row(0, c.cmd, 0, {}, c.next), c.key), c.expected)
        << static_cast<int>(c.cmd) << " next " << c.next;
  }
}

TEST(StoryNames, PicturesAndBundlesAreNamedFromIdsAvatarAndFace) {
  // Scene numbers are padded to two digits but never cut: 7 becomes 07, 123 stays 123.
  EXPECT_EQ(SysStory::SceneBundleName(7), "scene_07");
  EXPECT_EQ(SysStory::SceneBundleName(123), "scene_123");
  EXPECT_EQ(SysStory::RoleBundleName(3), "role3");
  EXPECT_EQ(SysStory::FullName(3, 0), "role3_0");
  EXPECT_EQ(SysStory::FaceName(3, 0, 2), "role3_0_2");
  EXPECT_EQ(SysStory::HeadName(3, 0, 2), "role3_0h_2");
  // Face 0 means the plain head, so no face suffix is added; face 2 of the same role gives
  // role3_0h_2.
  EXPECT_EQ(SysStory::HeadName(3, 0, 0), "role3_0h");
  EXPECT_EQ(SysStory::HeadName(12, 0, 3), "role12_0h_3");
}

TEST_F(StoryWalkTest, EveryCommandReachesTheStageInRowOrder) {
  auto talk = Row(5, Cmd::Talk, 3, "Hello <player>, I am <Gil>.");
  talk.Face = 2;
  auto in = Row(2, Cmd::FadeIn, 3);
  in.Face = 2;
  content->AddChapter(
      "ch_all", 1000010, 1,
      {SceneRow(1, Cmd::ChangeBg, 7), in, Row(3, Cmd::WalkIn, 4), Row(4, Cmd::ShakeRole, 3), talk,
       Row(6, Cmd::ScreenText, 0, "Years passed."), Row(7, Cmd::ShakeScreen), Row(8, Cmd::DarkIn),
       Row(9, Cmd::DarkOut), Row(10, Cmd::MemoryIn), Row(11, Cmd::MemoryOut), SceneRow(12, Cmd::CGIn, 8),
       Row(13, Cmd::CGOut), Row(14, Cmd::WalkOut, 4), Row(15, Cmd::FadeOut, 3), Row(16, static_cast<Cmd>(77)),
       Row(17, Cmd::End)});
  Play(1000010);
  // Row 16 carries an unknown command and has no entry: the walk passes over it to row 17.
  // ChangeBg also sets the place name, CGIn does not. A Talk row changes the speaker's face on the
  // stage before the line is spoken.
  std::vector<std::string> expected = {"SkipShown",
                                       "Place:Garden",
                                       "Bg:scene_07",
                                       "Add3:role3_0:role3_0_2",
                                       "In2:3",
                                       "Add4:role4_0:-",
                                       "In1:4",
                                       "ShakeRole3",
                                       "Face3:role3_0_2",
                                       "Talk:Gil|role3_0h_2:Hello Alma, I am Gil.",
                                       "ScreenText:Years passed.",
                                       "ShakeScreen",
                                       "DarkIn",
                                       "DarkOut",
                                       "MemoryIn",
                                       "MemoryOut",
                                       "CGIn:scene_08",
                                       "CGOut",
                                       "Out1:4",
                                       "Out2:3",
                                       "EndStory"};
  EXPECT_EQ(stage.calls, expected);
  EXPECT_EQ(SystemData::PlayerData.myStory.preStage, 1000010);
}

TEST_F(StoryWalkTest, PreloadTakesScenesRolesAndHeadsUpToAnotherStagesRow) {
  auto head = Row(3, Cmd::Talk, 12);
  head.Face = 3;
  auto other = SceneRow(5, Cmd::ChangeBg, 8);
  // A row of another stage ends the preload, so this scene 8 must not show up among the loads
  // below.
  other.StageID = 999;
  content->AddChapter("ch_pre", 1000020, 1,
                      {SceneRow(1, Cmd::ChangeBg, 7), SceneRow(2, Cmd::ChangeBg, 10), head,
                       SceneRow(4, Cmd::CGIn, 123), other, Row(6, Cmd::End)});
  lantern::LogCapture log;
  SystemData::PlayerData.myStory.playStage = 1000020;
  story = World::Get().CreateScene("Story")->CreateRoot("SysStory")->AddComponent<SysStory>();
  story->SetStage(&stage);
  // Two frames are enough for loading but not for reaching the End row, so the loaded pictures and
  // the unload list can still be inspected before the end releases them.
  Engine::Get().RunFrames(2);
  EXPECT_TRUE(log.Contains("_讀取故事資料5與目前播放故事ID不同"));
  EXPECT_TRUE(log.Contains("Start Story:1000020"));
  std::vector<std::string> loads = {"scene_07:scene_07", "roleh:role12_0h_3", "scene_123:scene_123"};
  EXPECT_EQ(content->spriteLoads, loads);  // no scene 10, no body bundle above role 10, nothing past row 4
  EXPECT_TRUE(story->RoleSprite.count("role12_0h_3"));
  // The chapter's own bundle comes first, then each bundle in the order the rows needed it.
  EXPECT_EQ(story->unloadAssetList, (std::vector<std::string>{"ch_pre", "scene_07", "roleh", "scene_123"}));
}

TEST_F(StoryWalkTest, ChoiceContinuesAtTheChosenRowsTargetAndNeverRunsTheChoiceRows) {
  content->AddChapter(
      "ch_cho", 1000030, 1,
      {Row(1, Cmd::Talk, 1, "Which way?"), ChoseRow(2, "Pick <Gil>", {10, 11, 12}),
       Row(10, Cmd::ChoseSrc, 0, "Left", 20), Row(11, Cmd::ChoseSrc, 0, "Right <player>", 30),
       Row(12, Cmd::ChoseSrc, 0, "Back", 40), Row(20, Cmd::Talk, 1, "went left", 99),
       Row(30, Cmd::Talk, 1, "went right", 99), Row(40, Cmd::Talk, 1, "went back", 99), Row(99, Cmd::End)});
  Play(1000030, [this] { return WaitingForChoice(); });
  ASSERT_EQ(stage.choices.size(), 3u);
  // Taken from row 11: its text with the player's name filled in, and its next key 30. The
  // callback receives that key, not the index of the answer.
  EXPECT_EQ(stage.choices[1], (std::pair<std::string, int32_t>{"Right Alma", 30}));
  EXPECT_TRUE(stage.Called("Chose:Pick <Gil>"));  // the stage substitutes the question itself
  Engine::Get().RunFrames(3);
  EXPECT_FALSE(story->isEnd);  // the walk waits for the choice
  EXPECT_EQ(stage.CountPrefix("Talk"), 1);
  stage.callback->Invoke(stage.choices[1].second);
  RunUntil([this] { return story->isEnd; });
  EXPECT_TRUE(stage.Called("Talk:旁白|-:went right"));
  // Row 1 and row 30 only. Rows 20 and 40 belong to the answers not picked, and row 30 jumps
  // straight to the End row at 99.
  EXPECT_EQ(stage.CountPrefix("Talk"), 2);
  EXPECT_TRUE(stage.Called("FinishChose"));
  EXPECT_EQ(stage.CountPrefix("SkipShown"), 2);  // each walk shows the skip button
}

TEST_F(StoryWalkTest, FastForwardFromTheFirstLineStopsAtTheChoiceWithStageInPlace) {
  content->AddChapter("ch_ff", 1000040, 1,
                      {Row(1, Cmd::Talk, 3, "first"), SceneRow(2, Cmd::ChangeBg, 7), Row(3, Cmd::FadeIn, 3),
                       Row(4, Cmd::Talk, 3, "second"), Row(5, Cmd::DarkIn), Row(6, Cmd::WalkIn, 4),
                       Row(7, Cmd::ScreenText, 0, "text"), ChoseRow(8, "Q", {9}),
                       Row(9, Cmd::ChoseSrc, 0, "A", 10), Row(10, Cmd::Talk, 3, "after"), Row(11, Cmd::End)});
  // The first line has to hold the walk, otherwise it would run on before the test could switch
  // fast-forward on.
  autoPass = false;
  Play(1000040, [this] { return stage.CountPrefix("Talk") == 1; });
  story->bSkip = true;  // what the skip button does, passing the line
  stage.taps = 1;       // what the skip button does
  // No frame runs between setting the flag and the tap, so the walk finds bSkip already set when
  // the line lets go.
  RunUntil([this] { return WaitingForChoice(); });
  // Lines, the dark layer and the screen text are passed unseen; the
  // question is typed at the normal pace.
  std::vector<std::string> expected = {
      "SkipShown",         "Face3:-",  "Talk:Gil|role3_0h:first", "Place:Garden@ff", "Bg:scene_07@ff",
      "Add3:role3_0:-@ff", "In2:3@ff", "Add4:role4_0:-@ff",       "In1:4@ff",        "Chose:Q"};
  EXPECT_EQ(stage.calls, expected);
  // Fast-forward is switched off by the choice, so the rows after the answer play normally until
  // the player skips again.
  EXPECT_FALSE(story->bSkip);
  EXPECT_EQ(stage.scale, 1);
}

TEST_F(StoryWalkTest, FastForwardWithoutAChoiceRunsToTheEndRowAndPlaysIt) {
  content->AddChapter("ch_ff2", 1000050, 1,
                      {Row(1, Cmd::Talk, 3, "first"), Row(2, Cmd::Talk, 3, "second"), Row(3, Cmd::FadeIn, 3),
                       Row(4, Cmd::ShakeScreen), Row(5, Cmd::End)});
  autoPass = false;
  Play(1000050, [this] { return stage.CountPrefix("Talk") == 1; });
  story->bSkip = true;  // what the skip button does, passing the line
  stage.taps = 1;
  RunUntil([this] { return story->isEnd; });
  // The single tap went to the first line. Had the second been put on the stage, it would have
  // waited for another tap and the end would not have come.
  EXPECT_EQ(stage.CountPrefix("Talk"), 1);
  EXPECT_FALSE(stage.Called("ShakeScreen"));
  EXPECT_TRUE(stage.Called("In2:3@ff"));
  // The entry has no "@ff", which shows that the multiplier was back at 1 before the closing
  // sequence began.
  EXPECT_EQ(stage.calls.back(), "EndStory");  // at the normal pace
  EXPECT_EQ(SystemData::PlayerData.myStory.preStage, 1000050);
}

TEST_F(StoryWalkTest, AChapterPlayedTwiceReusesItsSheetAndDepotAndLoadsItsPicturesAgain) {
  content->AddChapter("ch_two", 1000060, 1,
                      {Row(1, Cmd::FadeIn, 3), SceneRow(2, Cmd::ChangeBg, 7), Row(3, Cmd::End)});
  Play(1000060);
  // The content's load log runs on over both plays, unlike the stage's, so the second play is
  // expected to double this number.
  size_t firstLoads = content->spriteLoads.size();
  EXPECT_EQ(content->unloads, (std::vector<std::string>{"ch_two", "roleh", "role3", "scene_07"}));
  Play(1000060);
  EXPECT_EQ(content->depotsAdded, 1);
  EXPECT_EQ(content->sheetsFilled, 1);
  EXPECT_EQ(content->spriteLoads.size(), 2 * firstLoads);
  // The recorder was renewed for the second play, so this entry proves that the role's picture was
  // available again after the first play had unloaded it.
  EXPECT_TRUE(stage.Called("Add3:role3_0:-"));
}

TEST_F(StoryWalkTest, EndOfStoryDoesItsWorkOnce) {
  content->AddChapter("ch_end", 1000070, 1, {Row(1, Cmd::FadeIn, 3), Row(2, Cmd::End)});
  Play(1000070);
  auto unloads = content->unloads;
  // Cleared so that a second write of the finished stage would be visible; the first ending had
  // already set it to 1000070.
  SystemData::PlayerData.myStory.preStage = 0;
  story->EndOfStory();
  EXPECT_EQ(content->unloads, unloads);
  EXPECT_EQ(SystemData::PlayerData.myStory.preStage, 0);
}

TEST_F(StoryWalkTest, NoStageToPlayLeavesAtOnceWithTheErrorLine) {
  lantern::LogCapture log;
  SystemData::PlayerData.myStory.playStage = 4242;  // no such stage row
  story = World::Get().CreateScene("Story")->CreateRoot("SysStory")->AddComponent<SysStory>();
  story->SetStage(&stage);
  Engine::Get().RunFrames(2);
  EXPECT_TRUE(log.Contains("Story System Error, StoryID:4242"));
  EXPECT_TRUE(stage.calls.empty());
}

TEST_F(StoryWalkTest, AChapterBundleThatCannotBeLoadedLeavesWithAnErrorAndNoCover) {
  auto* popups = base->CreateRoot("UIPopupMgr")->AddComponent<UIPopupMgr>();
  content->AddChapter("ch_gone", 1000090, 1, {Row(1, Cmd::Talk, 3, "a"), Row(2, Cmd::End)});
  content->failDepot = true;
  lantern::LogCapture log;
  SystemData::PlayerData.myStory.playStage = 1000090;
  story = World::Get().CreateScene("Story")->CreateRoot("SysStory")->AddComponent<SysStory>();
  story->SetStage(&stage);
  Engine::Get().RunFrames(3);
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Error, "cannot load chapter ch_gone: AssetBundle is null"));
  // The loading cover is counted; 0 means that leaving early gave back the hold taken for the
  // story.
  EXPECT_EQ(popups->LoadingPage, 0);
  EXPECT_TRUE(stage.calls.empty());
}

// Content that leaves the walk with nothing to play ends the story as an
// End row would, with a warning.
TEST_F(StoryWalkTest, ContentThatLeadsNowhereEndsTheStory) {
  struct Case {
    const char* name;
    std::vector<DialogueChapter> rows;
    int32_t choose;  // the answer to pick, -1 for none
    const char* warning;
  } cases[] = {
      {"missing key", {Row(1, Cmd::Talk, 3, "a", 50), Row(2, Cmd::End)}, -1, "key 50, which has no row"},
      {"role without row", {Row(1, Cmd::Talk, 77, "a"), Row(2, Cmd::End)}, -1, "has no DialogueRole row"},
      {"scene without row",
       {SceneRow(1, Cmd::ChangeBg, 55), Row(2, Cmd::End)},
       -1,
       "has no DialogueScene row"},
      {"no rows", {}, -1, "has no rows"},
      {"choice to 0",
       {ChoseRow(1, "Q", {2}), Row(2, Cmd::ChoseSrc, 0, "A", 0), Row(3, Cmd::End)},
       0,
       "leads nowhere"},
      {"onto a choice row",
       {Row(1, Cmd::Talk, 3, "a", 3), ChoseRow(2, "Q", {3}), Row(3, Cmd::ChoseSrc, 0, "A", 1)},
       -1,
       "reached the choice row 3"},
      {"choice row names no row",
       {ChoseRow(1, "Q", {2, 9}), Row(2, Cmd::ChoseSrc, 0, "A", 3), Row(3, Cmd::End)},
       -1,
       "choice 9 of row 1 has no row"},
      {"circle without waits",
       {Row(1, Cmd::FadeIn, 9, "", 2), Row(2, static_cast<Cmd>(77), 0, "", 1)},
       -1,
       "lead round in a circle"},
  };
  int32_t stageId = 2000000;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    lantern::LogCapture log;
    // Each case gets its own stage and chapter name, starting at 2000001, because a chapter's
    // sheet and depot are reused once loaded and would otherwise bring back the rows of the case
    // before.
    ++stageId;
    content->AddChapter("ch_" + std::to_string(stageId), stageId, 1, c.rows);
    // Cases with an answer stop at the open question, or at the end if the story finishes first;
    // the others run straight to the end.
    Play(stageId, [this, &c] { return story->isEnd || (c.choose >= 0 && WaitingForChoice()); });
    if (c.choose >= 0) {
      Engine::Get().RunFrame();  // the step showing the choice ends a frame later; a tap before it is ignored
      // The value is handed over as the key to continue from: "choice to 0" sends key 0, which
      // leads to no row.
      stage.callback->Invoke(c.choose);
      RunUntil([this] { return story->isEnd; });
    }
    EXPECT_EQ(stage.calls.back(), "EndStory");
    // An ending forced by the content still records the stage as played, just as the End row does.
    EXPECT_EQ(SystemData::PlayerData.myStory.preStage, stageId);
    EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, c.warning));
  }
}

TEST_F(StoryWalkTest, FastForwardOntoAChoiceRowStopsAndEndsTheStory) {
  // Row 2 jumps over the End row to row 4. The next key of a choice row is its own key, so a
  // fast-forward that did not stop there would stay on row 4 without getting further.
  content->AddChapter("ch_ffsrc", 1000080, 1,
                      {Row(1, Cmd::Talk, 3, "a"), Row(2, Cmd::FadeIn, 3, "", 4), Row(3, Cmd::End),
                       Row(4, Cmd::ChoseSrc, 0, "A", 3)});
  autoPass = false;
  Play(1000080, [this] { return stage.CountPrefix("Talk") == 1; });
  story->bSkip = true;  // what the skip button does, passing the line
  stage.taps = 1;
  RunUntil([this] { return story->isEnd; });
  EXPECT_EQ(stage.calls.back(), "EndStory");
  // The fast pace must not outlast the story, even when it ends without meeting a choice or the
  // End row.
  EXPECT_EQ(stage.scale, 1);
}

}  // namespace
