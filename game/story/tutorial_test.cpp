#include "game/story/tutorial.h"

#include <gtest/gtest.h>

#include "engine/render/offscreen.h"
#include "engine/scene/world.h"
#include "engine/ui/blocker.h"
#include "engine/ui/button.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "game/base/local_store.h"
#include "game/net/panel_input_name.h"
#include "game/ui/panels.h"
#include "game/ui/ui_test_fixture.h"

namespace {

using lantern::Engine;
using lantern::World;

// The overlays on the base scene's UI root over a stand-in main scene, with
// the flow controller's services recorded instead of run.
class TutorialTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    checks = 0;
    names.clear();
    nameDone = nullptr;
    World::Get().CreateScene("Main")->CreateRoot("Room");
    SystemData::SceneName = "Main";
    Tutorial::CheckTutorial = [this] {
      ++checks;
      return true;
    };
    Tutorial::SendSetManName = [this](const std::string& name, std::function<void(bool)> done) {
      names.push_back(name);
      nameDone = std::move(done);
    };
  }
  // Creates the overlay of the saved mark as the end of a story does.
  lantern::Object* Overlay(int mark) {
    SystemData::PlayerData.myStory.SetTutorial(mark);
    lantern::Object* o = UIManager::instance->CreateUIObjAtMe("Tutorial/" + std::to_string(mark));
    EXPECT_NE(o, nullptr);
    overlay = o;
    return o;
  }
  PanelTip* OpenTip() {
    auto* p = UIPopupMgr::instance;
    if (!p->objTip || !p->objTip->activeInHierarchy()) return nullptr;
    auto* tip = p->objTip->GetComponent<PanelTip>();
    return tip && !tip->closing() ? tip : nullptr;
  }
  // Runs the step until its overlay is gone, reading and closing each tip
  // it shows; the texts of the tips in order.
  std::vector<std::string> PlayThrough(double seconds = 30) {
    std::vector<std::string> tips;
    for (int frame = 0; frame < int(seconds * 60) && overlay; ++frame) {
      Engine::Get().RunFrames(1);
      if (PanelTip* tip = OpenTip()) {
        tips.push_back(tip->TextSrc->text);
        tip->OnClickClose();
      }
    }
    Run(1);  // the last tip's close
    return tips;
  }

  lantern::Ref<lantern::Object> overlay;
  int checks = 0;
  std::vector<std::string> names;
  std::function<void(bool)> nameDone;
};

// Each step from its start to its hand-over, in a house without the features
// it walks through: the tips it shows and how it ends.
TEST_F(TutorialTest, EachStepStartsUnderNoCoverAndHandsOver) {
  struct Case {
    int step;
    int lastStage;
    const char* manName;
    std::vector<int> tips;
    int markAfter;    // the saved mark once the step ended
    int checksAfter;  // tutorial checks asked of the flow controller
    bool asksName;
  };
  const std::string unnamed = Define::Project::OrginManName;
  const Case cases[] = {
      {1000010, 1000020, unnamed.c_str(), {}, 1000020, 1, false},
      {1000020, 1000030, unnamed.c_str(), {9001030}, 1000030, 1, false},
      {1000030, 1000040, unnamed.c_str(), {9001040}, 1000040, 1, false},  // the man is not in the house
      {1000040, 1000050, unnamed.c_str(), {9001050, 9001060, 9001070}, 1000050, 1, false},
      {1000050, 1000060, unnamed.c_str(), {9001080}, 1000060, 1, false},
      {1000060, 1000070, unnamed.c_str(), {}, 1000060, 0, true},  // goes on from the name reply
      {1000060, 1000070, "Gil", {}, 1000070, 1, false},           // named already: moves on by itself
      {1000070, 1001010, "Gil", {9001090, 9001100, 9001110}, -1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    SetUp();
    for (int k : {9001030, 9001040, 9001050, 9001060, 9001070, 9001080, 9001090, 9001100, 9001110})
      texts[k] = {"t", "t", "tip " + std::to_string(k)};
    SystemData::PlayerData.myStory.lastStage = c.lastStage;
    SystemData::ManData.Name = c.manName;
    Overlay(c.step);
    EXPECT_EQ(mgr->LoadingPage, 1) << "the cover is raised while the overlay is made";
    Engine::Get().RunFrames(1);
    EXPECT_EQ(mgr->LoadingPage, 0) << "the step has started: the cover is down";
    std::vector<std::string> want;
    for (int k : c.tips) want.push_back("tip " + std::to_string(k));
    std::vector<std::string> got = PlayThrough();
    if (c.asksName) {
      ASSERT_TRUE(Popup("Panel_InputName")) << "the name input is open";
      EXPECT_TRUE(overlay) << "the step waits for the name";
    } else {
      EXPECT_FALSE(overlay) << "the overlay is gone once the step hands over";
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(LocalStore::GetInt("Tutorial"), c.markAfter);
    EXPECT_EQ(checks, c.checksAfter);
    TearDown();
  }
}

TEST_F(TutorialTest, ARefusedNameIsAskedAgain) {
  SystemData::PlayerData.myStory.lastStage = Define::Project::NameStageID;
  Overlay(1000060);
  Run(0.5);
  auto* input = Popup("Panel_InputName");
  ASSERT_TRUE(input);
  input->GetComponent<PanelInputName>()->Name->SetText("Gil");
  input->GetComponent<PanelInputName>()->OnClickOK();
  Run(1);
  ASSERT_EQ(names, std::vector<std::string>{"Gil"});
  ASSERT_TRUE(nameDone);
  EXPECT_FALSE(Popup("Panel_InputName"));
  nameDone(false);
  Run(0.5);
  EXPECT_TRUE(Popup("Panel_InputName")) << "asked again";
  EXPECT_EQ(checks, 0);
}

// The overlay lives under the base scene's UI root: it goes with the scene
// that made it, and its mark stays for the next story end.
TEST_F(TutorialTest, AnOverlayDiesWithItsSceneAndKeepsTheMark) {
  Overlay(1000020);
  Run(1);
  ASSERT_TRUE(overlay);
  World::Get().UnloadSceneNow("Main");
  Run(0.2);
  EXPECT_FALSE(overlay);
  EXPECT_EQ(LocalStore::GetInt("Tutorial"), 1000020);
  EXPECT_EQ(checks, 0);
  EXPECT_EQ(mgr->LoadingPage, 0);
}

TEST_F(TutorialTest, TheMaskTakesTapsOnlyOutsideItsHole) {
  Overlay(1000020);  // its mask is free while the spell plays
  Run(0.1);
  auto* mask = overlay->GetComponentInChildren<G_CircleMask>(true);
  ASSERT_TRUE(mask);
  mask->Show(true);
  mask->SetSize(200, 100);
  mask->SetRectPos(300, 400, 0);
  lantern::Object* below = UIManager::instance->gameObject()->CreateChild("Below");
  below->rect = {true, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
  below->AddComponent<lantern::Image>();
  below->SetAsFirstSibling();
  EXPECT_EQ(lantern::HitTest({300, 400}), below) << "inside the hole";
  EXPECT_EQ(lantern::HitTest({300, 520}), mask->gameObject()) << "outside the hole";
  EXPECT_EQ(lantern::HitTest({600, 1500}), mask->gameObject());
  // The text moves to the half of the screen the hole leaves free.
  EXPECT_GT(lantern::CanvasRect(mask->myTextBox.get()).y, 960);
  mask->SetRectPos(300, 1500, 0);
  EXPECT_LT(lantern::CanvasRect(mask->myTextBox.get()).y, 960);
  mask->SetBtnActive(true);
  EXPECT_FALSE(mask->isNext);
  mask->OnClickNext();
  EXPECT_TRUE(mask->isNext);
  EXPECT_FALSE(mask->myBtn->gameObject()->activeSelf());
}

// The house's UI lives in the Main scene, loaded after the base scene that
// holds the overlay: the dim still covers all of it (the info strip along
// the top too), and only what lies in the hole takes taps.
TEST_F(TutorialTest, TheMaskDimsAndBlocksTheHousesUiOutsideItsHole) {
  lantern::Object* canvas = World::Get().FindScene("Main")->CreateRoot("MainCanvas");
  canvas->rect = {true, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
  auto add_button = [&](const char* name, lantern::Vec2 at) {
    lantern::Object* o = canvas->CreateChild(name);
    o->rect = {true, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}};
    o->transform.localPosition = {at.x, at.y, 0};
    o->AddComponent<lantern::Image>()->color = lantern::Color::White();
    o->AddComponent<lantern::Button>();
    return o;
  };
  add_button("Strip", {540, 1820});
  lantern::Object* inHole = add_button("InHole", {300, 400});

  Overlay(1000020);
  Run(0.1);
  auto* mask = overlay->GetComponentInChildren<G_CircleMask>(true);
  ASSERT_TRUE(mask);
  mask->Show(true);
  mask->SetSize(200, 200);
  mask->SetRectPos(300, 400, 0);
  Run(0.1);

  EXPECT_EQ(lantern::HitTest({540, 1820}), mask->gameObject()) << "the strip is under the mask";
  EXPECT_EQ(lantern::HitTest({300, 400}), inHole) << "the hole lets taps through";
  lantern::OffscreenCanvas shot;
  ASSERT_TRUE(shot.ok());
  shot.Render();
  auto brightness = [&](lantern::Vec2 at) {
    SDL_Color c = shot.Pixel(int(at.x), int(lantern::kCanvasHeight - at.y));
    return c.r + c.g + c.b;
  };
  EXPECT_LT(brightness({540, 1820}), 3 * 140) << "the strip is dimmed";
  EXPECT_GT(brightness({300, 400}), 3 * 230) << "what the hole shows is not";
  lantern::CloseOffscreen();
}

}  // namespace
