// The story stage as the Story scene lays it out: typing, taps, the skip
// button, choices, the role line-up and the full-screen effects, on the
// virtual clock.
#include "game/story/panel_story.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/ui/layout.h"
#include "game/base/system_data.h"
#include "game/story/story_test_fixture.h"
#include "game/story/story_text.h"
#include "game/story/sys_story.h"

namespace {

using lantern::Engine;
using lantern::Task;
using lantern::World;
using namespace story_test;

Picture Pic(const std::string& name) {
  return std::make_shared<StoryPicture>(name);
}

double Now() {
  return lantern::Clock::Get().GameTime();
}

class StageTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    World::Get().SetSceneSource(ReadSourceScene);
  }
  // Opens the Story scene; with no stage to play, its story player leaves
  // the stage to the test.
  PanelStory* Open(int32_t playStage = 0) {
    SystemData::PlayerData.myStory.playStage = playStage;
    EXPECT_NE(World::Get().LoadSceneNow("Story"), nullptr);
    panel = World::Get().FindObject("StoryCanvas/PanelStory")->GetComponent<PanelStory>();
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  lantern::SequenceHandle Run(Task t) { return panel->StartSequence(std::move(t), "test"); }
  // Runs frames until the sequence ends; the game seconds it took.
  double Finish(const lantern::SequenceHandle& h, int maxFrames = 2000) {
    double start = Now();
    EXPECT_TRUE(Engine::Get().RunUntil([&] { return h.done(); }, maxFrames));
    return Now() - start;
  }
  // Runs frames until the condition holds; the game seconds it took.
  double Until(const std::function<bool()>& pred, int maxFrames = 2000) {
    double start = Now();
    EXPECT_TRUE(Engine::Get().RunUntil(pred, maxFrames));
    return Now() - start;
  }
  void Tap(const std::string& path) {
    auto* o = World::Get().FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    auto* b = o->GetComponent<lantern::Button>();
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->IsUsable()) << path;
    b->OnPointerClick();
  }
  void TapTalk() { Tap("StoryCanvas/PanelStory/TalkTap"); }
  std::vector<float> RoleXs() {
    std::vector<float> xs;
    for (RoleCtrl* r : panel->objRole.Roles()) xs.push_back(r->GetPos());
    return xs;
  }
  RoleCtrl* Role(int32_t id) { return panel->objRole.Find(id); }

  PanelStory* panel = nullptr;
};

constexpr double kFrame = 1.0 / 60;
// Timings are checked to within a few frames: a sequence and the tween it
// waits for are stepped in different phases of a frame.
constexpr double kSlack = 3 * kFrame;

TEST_F(StageTest, TheSceneIsCompleteAndLaidOutForAPortraitScreen) {
  auto doc = ReadSourceScene("Story");
  ASSERT_TRUE(doc);
  EXPECT_EQ(lantern::CheckSceneDocument(*doc, "Story"), std::vector<std::string>{});
  Open();
  for (auto* ref : {panel->Background.get(), panel->Black.get(), panel->Yellow.get(), panel->CG.get(),
                    panel->TalkDot.get(), panel->Head.get(), panel->imgSkip.get()}) {
    EXPECT_NE(ref, nullptr);
  }
  ASSERT_TRUE(panel->GroupTalk && panel->TalkSrc && panel->Talker && panel->ObjName && panel->btnSkip &&
              panel->roleCtrls && panel->RectMaskScreen && panel->ScreenText && panel->SceneName);
  ASSERT_EQ(panel->btnChose.size(), 4u);
  lantern::Rect talk = lantern::CanvasRect(panel->GroupTalk->gameObject());
  EXPECT_LT(talk.y, 100);  // the talk box sits at the bottom, across the screen
  EXPECT_GT(talk.w, 1000);
  lantern::Rect line = lantern::CanvasRect(panel->TalkSrc->gameObject());
  lantern::Rect head = lantern::CanvasRect(panel->Head->gameObject());
  EXPECT_TRUE(talk.Contains(line.Center()) && talk.Contains(head.Center()));
  EXPECT_LT(head.x + head.w, line.x + 1);  // the head left of the line
  lantern::Rect skip = lantern::CanvasRect(panel->btnSkip->gameObject());
  EXPECT_GT(skip.x, 800);
  EXPECT_GT(skip.y, 1700);
  float lastY = 1e9;
  for (auto& b : panel->btnChose) {
    lantern::Rect r = lantern::CanvasRect(b->gameObject()->parent());
    EXPECT_GT(r.y, talk.y + talk.h);  // above the talk box, top to bottom
    EXPECT_LT(r.y, lastY);
    lastY = r.y;
    EXPECT_TRUE(b->myBtn->onClick.BoundTo("OnClickChose"));
  }
  // Reset on first display.
  EXPECT_EQ(panel->GroupTalk->alpha, 0);
  EXPECT_EQ(panel->Background->color.a, 0);
  EXPECT_FALSE(panel->Black->gameObject()->activeSelf());
  EXPECT_FALSE(panel->Head->gameObject()->activeSelf());
}

TEST_F(StageTest, ALineTypesAtItsPaceWithColourTagsAppliedNotTyped) {
  Open();
  panel->GroupTalk->alpha = 1;
  struct Case {
    std::string line;
    std::string plain;
  } cases[] = {{"0123456789", "0123456789"},
               {"<color=#ff0000>01234</color>56789", "0123456789"},
               {"<color=red>晚安</color>，<b>小貓</b>們好嗎？", "晚安，小貓們好嗎？"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto h = Run(panel->IE_Talk(c.line));
    double typed = Until([&] { return !panel->nowteen; });
    EXPECT_NEAR(typed, 0.12 * StoryText::VisibleCount(c.plain), kSlack);
    EXPECT_EQ(panel->TalkSrc->PlainText(), c.plain);
    TapTalk();
    Finish(h);
  }
  // Time and the midway state of a tagged line.
  auto h = Run(panel->IE_Talk("<color=#ff0000>01234</color>56789"));
  double start = Now();
  Until([&] { return Now() - start >= 0.6 - 1e-9; });
  EXPECT_NE(panel->TalkSrc->text.find("<color=#ff0000>"), std::string::npos);
  EXPECT_NEAR(static_cast<double>(panel->TalkSrc->PlainText().size()), 5, 1);
  double typed = Until([&] { return !panel->nowteen; });
  EXPECT_NEAR(0.6 + typed, 1.2, kSlack);
  EXPECT_EQ(panel->TalkSrc->PlainText(), "0123456789");
  EXPECT_TRUE(h.running());  // waiting for a tap
  TapTalk();
  Finish(h);
}

TEST_F(StageTest, TapsCompleteALineThenPassItAndLatchBetweenLines) {
  Open();
  auto h = Run(panel->IE_Talk("A line of some length"));
  Until([&] { return panel->GroupTalk->alpha == 1; });  // the box fades in first
  Engine::Get().RunFrames(5);
  TapTalk();  // while typing: the whole line at once
  Engine::Get().RunFrames(2);
  EXPECT_EQ(panel->TalkSrc->PlainText(), "A line of some length");
  EXPECT_TRUE(h.running());
  EXPECT_FALSE(panel->PassNext);
  TapTalk();  // now it passes, emptying the box
  Finish(h);
  EXPECT_EQ(panel->TalkSrc->text, "");
  // A tap with no line waiting: the next line passes as soon as it is typed.
  TapTalk();
  auto h2 = Run(panel->IE_Talk("0123456789"));
  EXPECT_NEAR(Finish(h2), 1.2, kSlack);
  EXPECT_FALSE(panel->PassNext);
  // AutoPass: every line passes by itself.
  panel->AutoPass = true;
  auto h3 = Run(panel->IE_Talk("01234"));
  EXPECT_NEAR(Finish(h3), 0.6, kSlack);
}

TEST_F(StageTest, TheNamePlateAndHeadFollowTheSpeaker) {
  Open();
  SystemData::ManData.Name = "Bram";
  struct Case {
    std::string name;
    bool plate;
    std::string shown;
  } cases[] = {{"旁白", false, "旁白"}, {"", false, ""}, {"<Gil>", true, "Bram"}, {"Nell", true, "Nell"}};
  for (auto& c : cases) {
    panel->SetTalker(c.name, Pic("role3_0h"));
    EXPECT_EQ(panel->ObjName->activeSelf(), c.plate) << c.name;
    EXPECT_EQ(panel->Talker->text, c.shown);
    EXPECT_TRUE(panel->Head->gameObject()->activeSelf());
    EXPECT_EQ(panel->Head->sprite, "role3_0h");
  }
  panel->SetTalker("Nell", nullptr);
  EXPECT_FALSE(panel->Head->gameObject()->activeSelf());
}

TEST_F(StageTest, ChoicesShowAsManyButtonsAsKeysAndReportTheTarget) {
  Open();
  int32_t chosen = -1;
  auto ev = std::make_shared<MyIntEvent>();
  ev->Add([&](int32_t k) { chosen = k; });
  auto ask = [&](std::vector<int32_t> keys) {
    for (size_t i = 0; i < keys.size(); ++i)
      panel->SetChoseText(int(i), "answer " + std::to_string(i), keys[i], ev);
    auto h = Run(panel->IE_Chose(ChoseRow(1, "Which?", keys)));
    Finish(h);
    Engine::Get().RunFrames(60);
    std::vector<bool> shown;
    for (auto& b : panel->btnChose) shown.push_back(b->gameObject()->parent()->activeSelf());
    return shown;
  };
  EXPECT_EQ(ask({20, 30}), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(panel->TalkSrc->PlainText(), "Which?");
  EXPECT_FALSE(panel->btnSkip->interactable);
  EXPECT_EQ(panel->btnChose[1]->group->alpha, 1);
  Tap("StoryCanvas/PanelStory/Choices/Chose1/Btn");
  EXPECT_EQ(chosen, 30);
  panel->FinishChose();
  EXPECT_TRUE(panel->btnSkip->interactable);
  EXPECT_FALSE(panel->btnChose[0]->myBtn->interactable);
  EXPECT_EQ(ask({1, 2, 3, 4, 5}), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(panel->btnChose[3]->text->text, "answer 3");
}

TEST_F(StageTest, SkipCompletesTheLineAndSetsFastForwardOnce) {
  Open();
  SysStory* story = SysStory::instance;
  ASSERT_NE(story, nullptr);
  panel->IsShowSkip(true);
  auto h = Run(panel->IE_Talk("A long line that is still typing"));
  Engine::Get().RunFrames(40);
  Tap("StoryCanvas/PanelStory/BtnSkip");
  EXPECT_TRUE(story->bSkip);
  EXPECT_TRUE(panel->PassNext);
  Engine::Get().RunFrames(1);
  EXPECT_TRUE(h.done());
  panel->PassNext = false;
  panel->OnClickSkip();  // a second press does nothing
  EXPECT_FALSE(panel->PassNext);
}

TEST_F(StageTest, RolesTakeTheSlotsForOneTwoAndThreeAndCloseRanks) {
  Open();
  panel->AddRole(3, Pic("role3_0"), nullptr);
  EXPECT_NEAR(Finish(Run(panel->IE_RoleIn(2, 3))), 0.8, kSlack);
  EXPECT_EQ(RoleXs(), (std::vector<float>{0}));
  EXPECT_EQ(Role(3)->Group->alpha, 1);
  EXPECT_FALSE(Role(3)->Face->gameObject()->activeSelf());
  EXPECT_EQ(Role(3)->Full->sprite, "role3_0");

  panel->AddRole(4, Pic("role4_0"), Pic("role4_0_1"));
  panel->AddRole(4, Pic("other"), nullptr);  // already on stage: unchanged
  EXPECT_EQ(Role(4)->Full->sprite, "role4_0");
  EXPECT_TRUE(Role(4)->Face->gameObject()->activeSelf());
  // 0.5 s for the first to step left, 0.5 s for the newcomer's copy, 1.2 s walking in.
  EXPECT_NEAR(Finish(Run(panel->IE_RoleIn(1, 4))), 2.2, kSlack + kFrame);
  EXPECT_EQ(RoleXs(), (std::vector<float>{-500, 500}));

  panel->AddRole(5, Pic("role5_0"), nullptr);
  Finish(Run(panel->IE_RoleIn(2, 5)));
  EXPECT_EQ(RoleXs(), (std::vector<float>{-650, 0, 650}));

  // The middle one walks off; the others close in together.
  EXPECT_NEAR(Finish(Run(panel->IE_RoleOut(1, 4))), 1.2, kSlack + kFrame);
  EXPECT_FALSE(Role(4));
  Until([&] { return RoleXs() == std::vector<float>{-500, 500}; }, 60);

  // A newcomer takes the slot the leaver left in the line-up order.
  panel->AddRole(6, Pic("role6_0"), nullptr);
  EXPECT_EQ(panel->objRole.Roles()[1], Role(6));
  Finish(Run(panel->IE_RoleIn(2, 6)));
  EXPECT_EQ(RoleXs(), (std::vector<float>{-650, 650, 0}));
  Finish(Run(panel->IE_RoleOut(2, 6)));
  Finish(Run(panel->IE_RoleOut(2, 5)));
  Finish(Run(panel->IE_RoleOut(2, 3)));  // the last one: parked and removed, nothing else moves
  EXPECT_EQ(panel->objRole.Count(), 0);
  Engine::Get().RunFrames(1);
  EXPECT_EQ(panel->roleCtrls->gameObject()->parent()->childCount(), 1u);  // only the template
}

TEST_F(StageTest, FastForwardLineUpsTakeAThousandthOfTheirTime) {
  Open();
  panel->AddRole(3, Pic("role3_0"), nullptr);
  Finish(Run(panel->IE_RoleIn(2, 3)));
  panel->SetTimeScale(0.001f);
  panel->AddRole(4, Pic("role4_0"), nullptr);
  EXPECT_LE(Finish(Run(panel->IE_RoleIn(1, 4))), 6 * kFrame);
  EXPECT_EQ(RoleXs(), (std::vector<float>{-500, 500}));
  EXPECT_LE(Finish(Run(panel->IE_RoleOut(1, 4))), 6 * kFrame);
  EXPECT_LE(Finish(Run(panel->IE_ChangeBg(Pic("scene_07")))), kSlack);
  // An exit or a shake of a role that is not on stage ends at once.
  EXPECT_TRUE(Run(panel->IE_RoleOut(1, 42)).done());
  EXPECT_TRUE(Run(panel->IE_RoleShake(42)).done());
}

TEST_F(StageTest, BackgroundsCrossThroughTransparentWithThePlaceNamePlate) {
  Open();
  panel->SetSceneName("Garden");
  EXPECT_NEAR(Finish(Run(panel->IE_ChangeBg(Pic("scene_07")))), 0.8, kSlack);
  EXPECT_EQ(panel->Background->sprite, "scene_07");
  EXPECT_EQ(panel->Background->color.a, 1);
  EXPECT_EQ(panel->GroupPlaceName->alpha, 1);
  EXPECT_EQ(panel->SceneName->text, "Garden");
  EXPECT_NEAR(Finish(Run(panel->IE_ChangeBg(Pic("scene_08")))), 1.6, kSlack + kFrame);
  EXPECT_EQ(panel->Background->sprite, "scene_08");
  // No picture: fades out and stays transparent.
  EXPECT_NEAR(Finish(Run(panel->IE_ChangeBg(nullptr))), 0.8, kSlack);
  EXPECT_EQ(panel->Background->color.a, 0);
}

TEST_F(StageTest, LayersFadeAndATapCompletesTheCurrentFade) {
  Open();
  auto dark = Run(panel->IE_DarkIn());
  Engine::Get().RunFrames(3);
  TapTalk();
  Engine::Get().RunFrames(1);
  EXPECT_TRUE(dark.done());
  EXPECT_EQ(panel->Black->color.a, 1);
  EXPECT_NEAR(Finish(Run(panel->IE_DarkOut())), 0.8, kSlack);
  EXPECT_FALSE(panel->Black->gameObject()->activeSelf());
  TapTalk();  // the fade ended by itself: the tap only forgets it
  EXPECT_FALSE(panel->PassNext);
  TapTalk();
  EXPECT_TRUE(panel->PassNext);
  panel->PassNext = false;
  EXPECT_NEAR(Finish(Run(panel->IE_MemoryIn())), 0.8, kSlack);
  EXPECT_FLOAT_EQ(panel->Yellow->color.a, 0.25f);
  Finish(Run(panel->IE_MemoryOut()));
  EXPECT_FALSE(panel->Yellow->gameObject()->activeSelf());
  Finish(Run(panel->IE_CGIn(Pic("scene_08"))));
  Finish(Run(panel->IE_CGIn(nullptr)));  // keeps the picture
  EXPECT_EQ(panel->CG->sprite, "scene_08");
  EXPECT_EQ(panel->CG->color.a, 1);
  Finish(Run(panel->IE_CGOut()));
  EXPECT_FALSE(panel->CG->gameObject()->activeSelf());
  lantern::Vec3 at = panel->gameObject()->transform.localPosition;
  auto shake = Run(panel->IE_ScreenShake());
  Engine::Get().RunFrames(10);
  EXPECT_NE(panel->gameObject()->transform.localPosition, at);
  EXPECT_NEAR(Finish(shake), 1.2 - 10 * kFrame, kSlack);
  EXPECT_EQ(panel->gameObject()->transform.localPosition, at);
}

TEST_F(StageTest, ScreenTextIsRevealedByTheGrowingMaskAndRemovedByATap) {
  Open();
  auto h = Run(panel->IE_ScreenText("Years passed."));
  EXPECT_EQ(panel->ScreenText->text, "Years passed.");
  EXPECT_TRUE(panel->GroupScreenText->gameObject()->activeSelf());
  double start = Now();
  Until([&] { return panel->RectMaskScreen->rect.sizeDelta.y >= 600; }, 400);
  EXPECT_NEAR(Now() - start, 4.5, kSlack);
  EXPECT_TRUE(h.running());
  TapTalk();
  Finish(h);
  EXPECT_EQ(panel->RectMaskScreen->rect.sizeDelta.y, 0);
  EXPECT_FALSE(panel->GroupScreenText->gameObject()->activeSelf());
  // A tap during the reveal shows it whole; the next removes it.
  auto h2 = Run(panel->IE_ScreenText("Again."));
  Engine::Get().RunFrames(30);
  TapTalk();
  Engine::Get().RunFrames(1);
  EXPECT_EQ(panel->RectMaskScreen->rect.sizeDelta.y, 600);
  EXPECT_TRUE(h2.running());
  TapTalk();
  Finish(h2);
}

TEST_F(StageTest, TheClosingSequenceFadesToBlackAndClearsThePictures) {
  Open();
  panel->GroupTalk->alpha = 1;
  Finish(Run(panel->IE_ChangeBg(Pic("scene_07"))));
  panel->AddRole(3, Pic("role3_0"), Pic("role3_0_2"));
  Finish(Run(panel->IE_RoleIn(2, 3)));
  EXPECT_NEAR(Finish(Run(panel->IE_EndStory())), 0.8, kSlack);
  EXPECT_EQ(panel->GroupTalk->alpha, 0);
  EXPECT_EQ(panel->Black->color.a, 1);
  EXPECT_TRUE(panel->Black->gameObject()->activeSelf());
  EXPECT_EQ(panel->Background->sprite, "");
  EXPECT_EQ(Role(3)->Full->sprite, "");
  EXPECT_FALSE(panel->btnSkip->interactable);
}

// A whole chapter on the real stage: the skip at the first line stops at the
// choice with the roles and background in place, the choice leads on, and the
// End row fades to black and ends the story.
TEST_F(StageTest, AChapterPlaysThroughSkipAndChoiceToTheEnd) {
  auto in = Row(3, Cmd::FadeIn, 3);
  content->AddChapter(
      "ch_run", 1000010, 1,
      {Row(1, Cmd::Talk, 2, "Good morning, <Gil>."), SceneRow(2, Cmd::ChangeBg, 7), in,
       Row(4, Cmd::WalkIn, 4), Row(5, Cmd::Talk, 3, "Morning."), Row(6, Cmd::ScreenText, 0, "Later"),
       ChoseRow(7, "Tea or coffee?", {8, 9}), Row(8, Cmd::ChoseSrc, 0, "Tea", 20),
       Row(9, Cmd::ChoseSrc, 0, "Coffee", 30), Row(20, Cmd::Talk, 4, "Tea it is.", 40),
       Row(30, Cmd::Talk, 4, "Coffee it is.", 40), Row(40, Cmd::End)});
  Open(1000010);
  SysStory* story = SysStory::instance;
  ASSERT_NE(story, nullptr);
  Until([&] { return panel->TalkSrc->PlainText().size() > 3; });
  EXPECT_EQ(panel->Talker->text, "Alma");
  Tap("StoryCanvas/PanelStory/BtnSkip");
  Until([&] { return panel->btnChose[0]->myBtn->interactable; });
  EXPECT_EQ(panel->Background->sprite, "scene_07");
  EXPECT_EQ(panel->Background->color.a, 1);
  EXPECT_EQ(RoleXs(), (std::vector<float>{-500, 500}));
  EXPECT_EQ(panel->TimeScale, 1);
  EXPECT_FALSE(story->bSkip);
  EXPECT_FALSE(panel->GroupScreenText->gameObject()->activeSelf());
  EXPECT_EQ(panel->TalkSrc->PlainText(), "Tea or coffee?");
  Engine::Get().RunFrames(40);
  Tap("StoryCanvas/PanelStory/Choices/Chose1/Btn");
  Until([&] { return panel->TalkSrc->PlainText() == "Coffee it is."; });
  EXPECT_TRUE(panel->btnSkip->interactable);
  TapTalk();
  Until([&] { return story->isEnd; });
  EXPECT_EQ(panel->Black->color.a, 1);
  EXPECT_EQ(SystemData::PlayerData.myStory.preStage, 1000010);
}

}  // namespace
