#include "game/story/tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/render/offscreen.h"
#include "engine/render/text_block.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
#include "engine/ui/blocker.h"
#include "engine/ui/button.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "game/base/local_store.h"
#include "game/content/game.h"
#include "game/features/feature_hooks.h"
#include "game/features/panel_alchemy.h"
#include "game/features/panel_give_item.h"
#include "game/features/panel_request.h"
#include "game/features/sys_alchemy.h"
#include "game/features/sys_gift.h"
#include "game/features/sys_quest.h"
#include "game/net/panel_input_name.h"
#include "game/story/tutorial_features.h"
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

// ---- the spotlight's layout

float SharedArea(const lantern::Rect& a, const lantern::Rect& b) {
  lantern::Rect r = lantern::Intersect(a, b);
  return r.w * r.h;
}

bool Inside(const lantern::Rect& r, const lantern::Rect& screen) {
  return SharedArea(r, screen) == r.w * r.h;
}

// The arrow on a side of the hole and the box across the screen, each off the
// hole, off each other and off what is to be read, inside the screen.
TEST(SpotlightLayoutTest, TheArrowAndTheBoxKeepOffTheHoleAndWhatIsToBeRead) {
  const lantern::Vec2 arrow{96, 120}, box{920, 300};
  const lantern::Rect full{0, 0, 1080, 1920};
  struct Case {
    const char* what;
    lantern::Rect hole;
    std::vector<lantern::Rect> keepClear;
    lantern::Rect screen;
    ArrowSide side;
    float boxY;
  } cases[] = {
      {"nothing in the way", {400, 300, 200, 200}, {}, full, ArrowSide::Above, 1480},
      {"a line right above the hole",
       {400, 300, 200, 200},
       {{100, 520, 880, 56}},
       full,
       ArrowSide::Below,
       1480},
      {"the hole at the top edge", {400, 1800, 200, 120}, {}, full, ArrowSide::Below, 440},
      {"lines above and below",
       {400, 300, 200, 200},
       {{100, 520, 880, 56}, {100, 150, 880, 56}},
       full,
       ArrowSide::Left,
       1480},
      // The preferred height covers a title: the nearest free height.
      {"a title where the box would go",
       {400, 300, 200, 200},
       {{0, 1300, 1080, 300}},
       full,
       ArrowSide::Above,
       1750},
      // A screen whose top is not safe: the box stays below its edge.
      {"a shorter safe screen",
       {400, 300, 200, 200},
       {{0, 1300, 1080, 300}},
       {0, 0, 1080, 1800},
       ArrowSide::Above,
       1150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float preferred = c.hole.Center().y < 960 ? 1480 : 440;
    SpotlightLayout l = LayOutSpotlight(c.hole, arrow, box, preferred, c.keepClear, c.screen);
    lantern::Rect b{l.boxCentre.x - box.x / 2, l.boxCentre.y - box.y / 2, box.x, box.y};
    EXPECT_EQ(l.side, c.side);
    EXPECT_FLOAT_EQ(l.boxCentre.y, c.boxY);
    EXPECT_TRUE(Inside(l.arrow, c.screen));
    EXPECT_TRUE(Inside(b, c.screen));
    EXPECT_EQ(SharedArea(l.arrow, c.hole), 0);
    EXPECT_EQ(SharedArea(b, c.hole), 0);
    EXPECT_EQ(SharedArea(b, l.arrow), 0);
    for (const auto& k : c.keepClear) {
      EXPECT_EQ(SharedArea(l.arrow, k), 0);
      EXPECT_EQ(SharedArea(b, k), 0);
    }
    // The arrow's point is at the hole, on its side.
    lantern::Rect near{c.hole.x - 7, c.hole.y - 7, c.hole.w + 14, c.hole.h + 14};
    EXPECT_TRUE(near.Contains(l.arrowTip));
    EXPECT_FALSE(c.hole.Contains(l.arrowTip));
  }
}

// The request popup, the pot's panel and the feeding panel as the Main scene lays them out, with
// the spotlight of the overlay pointing into them as the steps do: the arrow
// and the text box leave every text and item slot the step has the player
// read uncovered, in each language.
class SpotlightTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    namespace json = lantern::json;
    ASSERT_TRUE(LoadMainSceneWith({"PanelRequest", "PanelAlchemy", "PanelGiveItem"}));

    std::istringstream lines(lantern::ReadFileText(Source() / "assets/sheets/LocalizationData.json"));
    for (std::string line; std::getline(lines, line);) {
      auto row = json::Parse(line);
      if (!row.ok() || !(*row.value)["pkey"].IsNumber()) continue;
      texts[int((*row.value)["pkey"].AsInt())] = {(*row.value)["zh_CHT"].AsString(),
                                                  (*row.value)["zh_CHS"].AsString(),
                                                  (*row.value)["en_US"].AsString()};
    }
    Game::sheetQuest.Merge(lantern::ReadFileText(Source() / "assets/sheets/QuestData.json"));
    Game::sheetAlchemy.Merge(lantern::ReadFileText(Source() / "assets/sheets/AlchemyData.json"));
    Game::sheetItems.Merge(lantern::ReadFileText(Source() / "assets/sheets/ItemsData.json"));
    Game::sheetLoveLv.Merge(lantern::ReadFileText(Source() / "assets/sheets/LoveLevelData.json"));
    Items::FindRow = [](int id) -> std::optional<ItemRow> {
      const auto* row = Game::sheetItems.Get(id);
      return row ? std::optional<ItemRow>(*row) : std::nullopt;
    };
    FeatureHooks::SendToSever = [](PacketA) { return lantern::SequenceHandle(); };

    // The controllers the steps reach the panels through, never started.
    lantern::Object* systems = World::Get().FindScene("Main")->CreateRoot("Systems");
    systems->SetActive(false);
    quest = systems->AddComponent<SysQuest>();
    quest->UI = World::Get().FindObject("MainCanvas/PanelRequest")->GetComponent<PanelRequest>();
    SysQuest::instance = quest;
    alchemy = systems->AddComponent<SysAlchemy>();
    alchemy->UI = World::Get().FindObject("MainCanvas/PanelAlchemy")->GetComponent<PanelAlchemy>();
    SysAlchemy::instance = alchemy;
    gift = systems->AddComponent<SysGift>();
    gift->UIGiveItem = World::Get().FindObject("MainCanvas/PanelGiveItem")->GetComponent<PanelGiveItem>();
    SysGift::instance = gift;

    // The overlay's spotlight without its step.
    json::Value prefab =
        *json::Parse(lantern::ReadFileText(Source() / "assets/templates/Tutorial/1000070.prefab")).value;
    prefab.Set("components", json::Value(json::Array{}));
    lantern::Object* overlay = lantern::Instantiate(prefab, UIManager::instance->gameObject());
    ASSERT_TRUE(overlay);
    mask = overlay->GetComponentInChildren<G_CircleMask>(true);
    ASSERT_TRUE(mask);
    mask->Show(true);
  }
  // Every rectangle that is to be read is clear of the arrow and the text box,
  // and the arrow's point is at the hole.
  void ExpectClear(const std::vector<lantern::Object*>& readable) {
    lantern::Rect hole = lantern::CanvasRect(mask->myRect.get());
    lantern::Rect box = lantern::CanvasRect(mask->myTextBox.get());
    lantern::Rect arrow = mask->Layout().arrow;
    lantern::Rect screen = lantern::SafeArea();
    EXPECT_TRUE(Inside(arrow, screen));
    EXPECT_TRUE(Inside(box, screen));
    EXPECT_EQ(SharedArea(arrow, hole), 0);
    EXPECT_EQ(SharedArea(box, hole), 0);
    EXPECT_EQ(SharedArea(box, arrow), 0);
    lantern::Vec2 tip = lantern::CanvasPivot(mask->myArrow.get());
    EXPECT_FLOAT_EQ(tip.x, mask->Layout().arrowTip.x) << "the arrow drawn where it was laid out";
    EXPECT_FLOAT_EQ(tip.y, mask->Layout().arrowTip.y);
    for (lantern::Object* o : readable) {
      SCOPED_TRACE(o->name());
      lantern::Rect r = lantern::CanvasRect(o);
      EXPECT_EQ(SharedArea(arrow, r), 0) << "under the arrow";
      EXPECT_EQ(SharedArea(box, r), 0) << "under the text box";
      // The rectangle bounds what is drawn: the text fits it.
      if (auto* t = o->GetComponent<lantern::Text>(); t && !t->text.empty()) {
        lantern::Vec2 size = lantern::measureText(*t, r.w);
        EXPECT_LE(size.x, r.w + 1) << t->text;
        EXPECT_LE(size.y, r.h + 1) << t->text;
      }
    }
  }
  static bool Holds(const std::vector<lantern::Object*>& list, const lantern::Object* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
  }

  static inline const std::string kLanguages[] = {Define::Language::Eng, Define::Language::Cht,
                                                  Define::Language::Chs};
  SysQuest* quest = nullptr;
  SysAlchemy* alchemy = nullptr;
  SysGift* gift = nullptr;
  G_CircleMask* mask = nullptr;
};

// The canvas is the same at every window size (the window scales it to fit),
// so one layout holds for all of them.
TEST_F(SpotlightTest, TheRequestStaysReadableWhileTheArrowPointsAtAccept) {
  lantern::render::InstallTextMeasure();
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    Localization::UseLanguage(language);
    PanelRequest* popup = quest->UI.get();
    popup->SetTimeLeft(3600);
    popup->SetEnable(7000010, 0);
    Run(1);  // the opening
    ASSERT_TRUE(TutorialFeatures::QuestPopupReady());
    EXPECT_EQ(popup->TextTimeLeft->text, Localization::Format(Localization::GetString(9000484), {0, 59, 59}));
    lantern::Object* accept = TutorialFeatures::QuestAccept();
    ASSERT_TRUE(accept);
    std::vector<lantern::Object*> readable = TutorialFeatures::QuestReadable();
    ASSERT_TRUE(Holds(readable, popup->TextTimeLeft->gameObject())) << "the offer's end is read";
    ASSERT_TRUE(Holds(readable, popup->Title->gameObject()));
    ASSERT_TRUE(Holds(readable, popup->Require->gameObject()));
    mask->PointAt(accept, 9001092, readable);
    ExpectClear(readable);
    popup->OnClickHide();
    Run(1);
  }
}

TEST_F(SpotlightTest, TheRecipesMaterialsAndCostsStayReadableWhileTheArrowPointsAtTheRecipeAndBrew) {
  lantern::render::InstallTextMeasure();
  PanelAlchemy* panel = alchemy->UI.get();
  alchemy->Recipes = std::vector<int>{2010010};
  panel->Init();
  panel->SetEnable({2010010}, [](int) {});
  Run(1);
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    Localization::UseLanguage(language);
    panel->RefreshDetial(2010010);
    EXPECT_EQ(panel->Title->text, Localization::GetString(2010010));
    std::vector<lantern::Object*> readable = TutorialFeatures::RecipeReadable();
    ASSERT_TRUE(Holds(readable, panel->Items[0]->gameObject())) << "the material";
    ASSERT_TRUE(Holds(readable, panel->Energy->gameObject())) << "the costs";
    auto recipe = TutorialFeatures::RecipePos();
    ASSERT_TRUE(recipe);
    mask->Spotlight(*recipe, {900, 140}, 9001062, readable);
    ExpectClear(readable);
    mask->PointAt(TutorialFeatures::AlchemyAccept(), 9001063, readable);
    ExpectClear(readable);
  }
}

// The foods a new player holds, the first of them pointed at: the man's love
// level, fullness and stamina at the top of the panel stay readable too.
TEST_F(SpotlightTest, TheLoveLevelAndTheFirstDishStayReadableWhileTheArrowPointsAtFeed) {
  lantern::render::InstallTextMeasure();
  for (int food : {2010110, 2010120, 2010130, 2010140, 2010150})
    SystemData::PlayerData.UpdateItemNums(food, 3);
  SystemData::ManData.Love = 120;
  SystemData::ManData.Hungry = 150;
  PanelGiveItem* panel = gift->UIGiveItem.get();
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    Localization::UseLanguage(language);
    panel->OpenByEat();
    Run(1);  // the portrait's fade
    ASSERT_TRUE(TutorialFeatures::FeedingShown());
    EXPECT_EQ(panel->textLoveTitle->text, Localization::GetString(9003000));
    lantern::Object* send = TutorialFeatures::FirstFoodSend();
    ASSERT_TRUE(send);
    mask->PointAt(send, 9001043, TutorialFeatures::FoodReadable());
    // The man's state and the dish, whether or not the step named them.
    std::vector<lantern::Object*> read = TutorialFeatures::FoodReadable();
    for (lantern::Text* t :
         {panel->textLoveTitle.get(), panel->textLove.get(), panel->textHungry.get(), panel->textTired.get()})
      read.push_back(t->gameObject());
    read.push_back(panel->GetFoodPos()->Find("Name"));
    ExpectClear(read);
    panel->OnClickClose();
    Run(1);
  }
}
