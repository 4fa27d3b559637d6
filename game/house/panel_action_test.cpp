// The action book's portrait and stats on the virtual clock: the portrait
// picked by the story and fading in; a stat shown as 0 or less counting
// toward a new value in either direction, turning when the value changes
// again, and stopping (nothing more written) when the book closes or goes.
#include "game/house/panel_action.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/system_data.h"
#include "game/ui/ui_manager.h"

namespace {

using lantern::Clock;
using lantern::Engine;

class PanelActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    SystemData::PlayerData = PlayerData();
    SystemData::ManData = ManData();
    lantern::Object* root = lantern::World::Get().base()->CreateRoot("PanelAction");
    root->SetActive(false);
    panel = root->AddComponent<PanelAction>();
    panel->imgMan = root->CreateChild("Man")->AddComponent<lantern::Image>();
    for (int i = 0; i < 5; ++i)
      panel->txtStatus.push_back(
          root->CreateChild("Stat" + std::to_string(i))->AddComponent<lantern::Text>());
  }
  void TearDown() override {
    Engine::Get().ResetForTest();
    SystemData::ManData = ManData();
    SystemData::PlayerData = PlayerData();
  }
  // Runs frames until `seconds` of real time have passed since `t0`.
  void RunTo(double t0, double seconds) {
    Engine::Get().RunUntil([&] { return Clock::Get().RealTime() - t0 >= seconds - 1e-9; }, 100000);
  }
  void SetStat(int value) {
    SystemData::ManData.Status[0] = value;
    UIManager::RefreshManUI();
  }
  std::string Shown(int i = 0) const { return panel->txtStatus[size_t(i)]->text; }

  PanelAction* panel = nullptr;
};

TEST_F(PanelActionTest, ThePortraitFollowsTheStoryAndFadesInEachTimeTheBookOpens) {
  const struct {
    int lastStage;
    const char* sprite;
  } cases[] = {{1002000, "role3/role3_1"}, {1002010, "role3/role3_0"}};
  for (const auto& c : cases) {
    SystemData::PlayerData.myStory.lastStage = c.lastStage;
    panel->Show();
    lantern::Image* man = panel->imgMan.get();
    EXPECT_EQ(man->sprite, c.sprite);
    EXPECT_FLOAT_EQ(man->color.a, 0);
    Engine::Get().RunFrames(15);  // a quarter second
    EXPECT_GT(man->color.a, 0.2f);
    EXPECT_LT(man->color.a, 0.8f);
    Engine::Get().RunFrames(20);
    EXPECT_FLOAT_EQ(man->color.a, 1);
    panel->Close();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
  }
}

TEST_F(PanelActionTest, AStatShownAsNothingCountsTowardItsNewValueEitherWay) {
  // Each step: at a time (s after the change), maybe a new value, then the
  // figure shown and whether it still counts.
  struct Step {
    double at;
    std::optional<int> value;
    int shown;
    bool counting;
  };
  const struct {
    const char* name;
    int start, to;
    std::vector<Step> steps;
  } cases[] = {
      {"up", 0, 3, {{0.95, {}, 0, true}, {1.1, {}, 1, true}, {1.35, {}, 2, true}, {1.6, {}, 3, false}}},
      // Below the figure shown: it counts down and stops there.
      {"down", 0, -2, {{1.1, {}, -1, true}, {1.35, {}, -2, false}, {5, {}, -2, false}}},
      {"from below", -2, 1, {{1.1, {}, -1, true}, {1.6, {}, 1, false}, {4, {}, 1, false}}},
      // Shown above 0: at once.
      {"at once", 5, 8, {{0, {}, 8, false}, {3, {}, 8, false}}},
      // A change while counting turns the same count toward it.
      {"re-target", 0, 10, {{1.35, 1, 2, true}, {1.6, {}, 1, false}, {4, {}, 1, false}}},
      {"re-target on", 0, 2, {{1.1, 5, 1, true}, {1.35, {}, 2, true}, {2.1, {}, 5, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemData::ManData.Status[0] = c.start;
    panel->Show();
    EXPECT_EQ(Shown(), std::to_string(c.start));  // opened on the value as it is
    double t0 = Clock::Get().RealTime();
    SetStat(c.to);
    for (const Step& s : c.steps) {
      RunTo(t0, s.at);
      if (s.value) SetStat(*s.value);
      EXPECT_EQ(Shown(), std::to_string(s.shown)) << "at " << s.at;
      EXPECT_EQ(panel->IsCounting(0), s.counting) << "at " << s.at;
      EXPECT_LE(panel->RunningSequences(), 1u) << "at " << s.at;  // one count, never two
    }
    panel->Close();
  }
}

TEST_F(PanelActionTest, ClosingOrRemovingTheBookWhileCountingEndsTheCount) {
  SystemData::ManData.Status = {0, 0, 0, 0, 0};
  panel->Show();
  double t0 = Clock::Get().RealTime();
  SystemData::ManData.Status = {6, -6, 0, 0, 0};
  UIManager::RefreshManUI();
  RunTo(t0, 1.35);
  EXPECT_EQ(Shown(0), "2");
  EXPECT_EQ(Shown(1), "-2");
  panel->Close();
  // What it counted toward is shown, and nothing writes into the closed book.
  EXPECT_EQ(Shown(0), "6");
  EXPECT_EQ(Shown(1), "-6");
  EXPECT_EQ(panel->RunningSequences(), 0u);
  panel->txtStatus[0]->text = "untouched";
  SystemData::ManData.Status[0] = 0;
  UIManager::RefreshManUI();
  RunTo(t0, 4);
  EXPECT_EQ(Shown(0), "untouched");

  // Opened again, counting again, then the book goes with its scene.
  panel->Show();
  EXPECT_EQ(Shown(0), "0");
  SetStat(4);
  Engine::Get().RunFrames(70);
  lantern::Destroy(panel->gameObject());
  Engine::Get().RunFrames(120);  // the sanitizer build catches a write into it
  SetStat(9);
  Engine::Get().RunFrames(2);
}

}  // namespace
