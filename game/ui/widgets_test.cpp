// The widget set: press-animated buttons with click sounds, the one-purpose
// buttons, the radio group, the layout helpers, the followers and the lamps.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/wav_test_util.h"
#include "engine/device/clipboard.h"
#include "engine/device/url_opener.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/layout.h"
#include "engine/world/sprite_renderer.h"
#include "game/audio/sys_music.h"
#include "game/base/local_store.h"
#include "game/ui/button_ex.h"
#include "game/ui/followers.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/living_lights.h"
#include "game/ui/one_purpose_buttons.h"
#include "game/ui/single_choice.h"
#include "game/util/rand_tool.h"

namespace {

using lantern::Engine;
using lantern::Object;

// Builds a bare canvas and a music object in code, without any scene or template, and lets tests
// add the widgets they need.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    lantern::Audio::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    // Answers every clip request with a short generated sound and notes the name, so tests can
    // check which sound was asked for without audio files.
    lantern::ClipSource = [this](const std::string& name) -> std::optional<std::vector<uint8_t>> {
      loaded.insert(name);
      return lantern::testing::MakeWav(0.2);
    };
    music = lantern::World::Get().base()->CreateRoot("SysMusic")->AddComponent<SysMusic>();
    canvas = lantern::World::Get().base()->CreateRoot("Canvas");
    canvas->rect.enabled = true;
    // Anchors and pivot at the lower left corner make the canvas coordinates start there.
    canvas->rect.anchorMin = canvas->rect.anchorMax = canvas->rect.pivot = {0, 0};
    canvas->rect.sizeDelta = {lantern::kCanvasWidth, lantern::kCanvasHeight};
    Engine::Get().RunFrame();
  }
  void TearDown() override {
    // The function refers to this fixture, so it has to be removed before the fixture is
    // destroyed.
    lantern::ClipSource = nullptr;
    lantern::safeAreaSource = nullptr;
    Engine::Get().ResetForTest();
    lantern::Audio::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
  }
  // Creates the object under the canvas unless a parent is given, and turns on its rect so that it
  // takes part in the UI layout.
  Object* Ui(const char* name, Object* parent = nullptr) {
    Object* o = (parent ? parent : canvas)->CreateChild(name);
    o->rect.enabled = true;
    return o;
  }
  // A running total since the reset in SetUp, so later checks in a test include the earlier
  // sounds.
  long Sounds() const { return lantern::Audio::Get().effects.oneShots(); }
  // Rounds to whole frames at 60 a second without an extra one: 0.3 gives 18.
  void Run(double seconds) { Engine::Get().RunFrames(int(seconds * 60 + 0.5)); }
  // Calls the handler directly in the order of a real press. Hit testing is bypassed, so nothing
  // lying above the widget matters.
  static void Tap(lantern::PointerHandler* h) {
    h->OnPointerDown();
    h->OnPointerUp();
    h->OnPointerClick();
  }

  std::set<std::string> loaded;
  SysMusic* music = nullptr;
  Object* canvas = nullptr;
};

// Takes one button through a normal click, a disabled one and a silent one. The click and sound
// totals run on, so a step that should do nothing is proved by an unchanged number.
TEST_F(WidgetTest, ButtonExScalesWhilePressedAndClicksWithItsSound) {
  Object* o = Ui("Btn");
  auto* b = o->AddComponent<ButtonEx>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  b->OnPointerDown();
  Run(0.3);
  // The press shrinks the button to 0.95 of its size, and 0.3 seconds are enough to get there.
  EXPECT_NEAR(o->transform.localScale.x, 0.95f, 1e-4);
  b->OnPointerUp();
  b->OnPointerClick();
  Run(0.3);
  EXPECT_NEAR(o->transform.localScale.x, 1.f, 1e-4);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Sounds(), 1);
  // The button was given no sound name, so this is its default, looked up in the Sound folder.
  EXPECT_TRUE(loaded.count("Sound/s_02"));

  // Not usable: no scale, no event, no sound.
  b->interactable = false;
  b->OnPointerDown();
  Run(0.3);
  b->OnPointerClick();
  EXPECT_FLOAT_EQ(o->transform.localScale.x, 1.f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Sounds(), 1);

  // No sound name: the click is silent; no press scale when told so.
  b->interactable = true;
  b->strOnClickSound = "";
  b->isClickScale = false;
  b->OnPointerDown();
  Run(0.3);
  b->OnPointerClick();
  EXPECT_FLOAT_EQ(o->transform.localScale.x, 1.f);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Sounds(), 1);
}

// The listener removes the button in the middle of its own click. The sound must therefore not
// depend on reading the button after the event has run.
TEST_F(WidgetTest, AClickThatDestroysItsButtonStillPlaysTheSound) {
  Object* o = Ui("Popup");
  auto* b = o->AddComponent<ButtonEx>();
  b->strOnClickSound = "s_05";
  b->onClick.AddListener([o] { lantern::DestroyImmediate(o); });
  b->OnPointerClick();
  EXPECT_EQ(Sounds(), 1);
  EXPECT_TRUE(loaded.count("Sound/s_05"));
}

// Unlike ButtonEx, this button shows the press even when it is not usable. Only the click itself
// is held back.
TEST_F(WidgetTest, ButtonScaleAnimatesAlwaysAndClicksOnlyWhenUsable) {
  Object* o = Ui("Btn");
  auto* b = o->AddComponent<ButtonScale>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  b->interactable = false;
  b->OnPointerDown();
  Run(0.3);
  EXPECT_NEAR(o->transform.localScale.x, 0.95f, 1e-4);
  b->OnPointerClick();
  EXPECT_EQ(clicks, 0);
  b->interactable = true;
  Tap(b);
  EXPECT_EQ(clicks, 1);
  // One sound for both clicks together, so the refused one was silent.
  EXPECT_EQ(Sounds(), 1);
}

// Covers four small components one after another: opening a link, switching an object, copying a
// text and loading an item's icon.
TEST_F(WidgetTest, OnePurposeButtons) {
  std::vector<std::string> opened;
  lantern::device::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto* url = Ui("Url")->AddComponent<ButtonOpenUrl>();
  // Only addresses with an http or https scheme at the very start may reach the opener. The fourth
  // entry contains one further along and is still refused, and the empty one is refused as well.
  for (const char* u : {"https://example.org/help", "http://example.org/", "file:///etc/passwd",
                        "-x https://a", "javascript:alert(1)", ""}) {
    url->strUrl = u;
    url->OnClickOpenUrl();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/help", "http://example.org/"}));
  // The opener writes to a local list, so it must be removed before this function ends.
  lantern::device::SetUrlOpener(nullptr);

  Object* target = Ui("Target");
  auto* act = Ui("Act")->AddComponent<BtnActiveObj>();
  act->target = target;
  // Active is false unless set, so the first call switches the target off and the second, with
  // true, switches it on.
  act->SetTargetActive();
  EXPECT_FALSE(target->activeSelf());
  act->Active = true;
  act->SetTargetActive();
  EXPECT_TRUE(target->activeSelf());

  auto* label = Ui("Code")->AddComponent<lantern::Text>();
  label->text = "731942";
  auto* copy = Ui("Copy")->AddComponent<CopyToClipboard>();
  copy->targetText = label;
  copy->OnClickCopyToClipboard();
  EXPECT_EQ(lantern::device::GetClipboard().GetText(), "731942");

  Object* icon = Ui("Icon");
  auto* img = icon->AddComponent<lantern::Image>();
  auto* init = icon->AddComponent<InitLoadItemIcon>();
  init->Image = img;
  init->ItemID = 2010110;
  // The icon is loaded when the component starts in a frame, which is why both fields are filled
  // in before this.
  Engine::Get().RunFrame();
  EXPECT_NE(img->sprite.find("2010110"), std::string::npos);
}

// The selected option is the one whose button can no longer be pressed, so the list of usable
// buttons shows the selection. Colours, mark and outline have to follow it.
TEST_F(WidgetTest, ARadioGroupSelectsExactlyOne) {
  Object* group_obj = Ui("Group");
  auto* group = group_obj->AddComponent<CtrlSingleChoice>();
  std::vector<BtnSingleChoice*> btns;
  for (int i = 0; i < 3; ++i) {
    Object* o = Ui(("Opt" + std::to_string(i)).c_str(), group_obj);
    auto* c = o->AddComponent<BtnSingleChoice>();
    c->MyButton = o->AddComponent<ButtonEx>();
    c->MyText = o->AddComponent<lantern::Text>();
    // Leaves one option without a mark, so selecting it also checks that a missing image is
    // tolerated.
    if (i != 2) c->imgSelect = Ui("Mark", o)->AddComponent<lantern::Image>();  // the last has none
    c->outline = o->AddComponent<lantern::Outline>();
    c->ColorSelect = {1, 0, 0, 1};
    c->ColorUnSelet = {0, 0, 1, 1};
    group->SingleChoices.emplace_back(c);
    btns.push_back(c);
  }
  group->SingleChoices.emplace_back(nullptr);  // a missing element is skipped
  auto usable = [&] {
    std::vector<bool> out;
    for (auto* b : btns) out.push_back(b->MyButton->interactable);
    return out;
  };
  // Choosing index 1 gives true, false, true: only the chosen button is locked.
  group->OnClickSelectById(1);
  EXPECT_EQ(usable(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(btns[1]->MyText->color, lantern::Color(1, 0, 0, 1));
  EXPECT_EQ(btns[0]->MyText->color, lantern::Color(0, 0, 1, 1));
  EXPECT_EQ(btns[1]->imgSelect->color, lantern::Color::White());
  EXPECT_EQ(btns[0]->imgSelect->color, lantern::Color::Clear());
  EXPECT_TRUE(btns[1]->outline->enabled());
  EXPECT_FALSE(btns[0]->outline->enabled());
  EXPECT_EQ(group->Selected(), 1);
  // The same selection made by element instead of by index.
  group->OnClickSelect(btns[2]);
  EXPECT_EQ(usable(), (std::vector<bool>{true, true, false}));
  // The list has four entries: index 3 is the null one, 4 lies past the end and -1 before the
  // start. All three clear the selection and make every option usable again.
  for (int beyond : {3, 4, -1}) {
    group->OnClickSelectById(beyond);
    EXPECT_EQ(usable(), (std::vector<bool>{true, true, true})) << beyond;
    EXPECT_EQ(group->Selected(), -1);
  }
}

// The shift is half of what the safe area lacks: (1920 - 1800) / 2 = 60 in height and (1080 -
// 1000) / 2 = 40 in width. The anchors decide its direction, and each axis moves only when its
// flag is set.
TEST_F(WidgetTest, SafeAreaMovesPanelsInByHalfTheUnsafeMargin) {
  struct Case {
    lantern::Rect safe;
    lantern::Vec2 anchorMin, anchorMax;
    bool hight, width;
    lantern::Vec2 moved;
  } cases[] = {
      {{0, 0, 1080, 1920}, {1, 1}, {1, 1}, true, true, {0, 0}},          // no notch: nothing
      {{0, 60, 1080, 1800}, {1, 1}, {1, 1}, true, false, {0, -60}},      // top right moves down
      {{0, 60, 1080, 1800}, {0, 0}, {0, 0}, true, false, {0, 60}},       // bottom left moves up
      {{0, 60, 1080, 1800}, {0, 0}, {0.5f, 0.5f}, true, false, {0, 0}},  // other anchors stay
      {{40, 0, 1000, 1920}, {0, 0}, {0, 0}, false, true, {40, 0}},       // left edge moves right
      {{40, 0, 1000, 1920}, {1, 1}, {1, 1}, false, true, {-40, 0}},      // right edge moves left
      {{40, 60, 1000, 1800}, {0, 0}, {0, 0}, true, true, {40, 60}},
      {{40, 60, 1000, 1800}, {0, 0}, {0, 0}, false, false, {0, 0}},
  };
  for (const Case& c : cases) {
    lantern::safeAreaSource = [&c] { return c.safe; };
    Object* o = Ui("Strip");
    o->rect.anchorMin = c.anchorMin;
    o->rect.anchorMax = c.anchorMax;
    // A start away from zero shows that the shift is added to the position and does not replace
    // it: the second row ends at y = 20 - 60 = -40.
    o->transform.localPosition = {10, 20, 0};
    auto* s = o->AddComponent<SafeArea>();
    s->isFixHight = c.hight;
    s->isFixWidth = c.width;
    // The flags are set before this frame, in which the component applies its shift.
    Engine::Get().RunFrame();
    EXPECT_FLOAT_EQ(o->transform.localPosition.x, 10 + c.moved.x);
    EXPECT_FLOAT_EQ(o->transform.localPosition.y, 20 + c.moved.y);
    lantern::DestroyImmediate(o);
  }
}

// The child fits itself to its text and passes the size on to the parent, but only on an axis that
// has a fit mode.
TEST_F(WidgetTest, LinkParentSizeFitterGivesItsParentItsSizeOnTheFittedAxes) {
  Object* parent = Ui("Bubble");
  parent->rect.sizeDelta = {50, 50};
  Object* child = Ui("Text", parent);
  auto* text = child->AddComponent<lantern::Text>();
  text->text = "A line of speech";
  auto* fit = child->AddComponent<LinkParentSizeFitter>();
  fit->verticalFit = lantern::ContentSizeFitter::FitMode::PreferredSize;
  // Several frames let the child's own size settle before it is compared with the parent's.
  Engine::Get().RunFrames(3);
  lantern::Vec2 own = lantern::RectSize(child);
  EXPECT_GT(own.y, 0);
  EXPECT_FLOAT_EQ(lantern::RectSize(parent).y, own.y);
  EXPECT_FLOAT_EQ(lantern::RectSize(parent).x, 50);  // unconstrained: left alone
  fit->horizontalFit = lantern::ContentSizeFitter::FitMode::MinSize;
  Engine::Get().RunFrames(3);
  EXPECT_FLOAT_EQ(lantern::RectSize(parent).x, lantern::RectSize(child).x);
}

// Checks a bubble that follows a figure in the world, and then an object that keeps itself first
// among its siblings.
TEST_F(WidgetTest, FollowersTrackTheirTargetAndStayFirst) {
  // The camera position is shared by the whole program, so it is set here to give a known
  // conversion to canvas coordinates.
  lantern::Camera::position = {0, 0};
  Object* figure = lantern::World::Get().base()->CreateRoot("Figure");
  figure->transform.localPosition = {1, -2, 0};
  Object* bubble = Ui("Bubble");
  auto* follow = bubble->AddComponent<FollowTarget>();
  follow->Target = figure;
  Engine::Get().RunFrames(2);
  lantern::Vec2 at = lantern::CanvasPivot(bubble);
  lantern::Vec2 want = lantern::Camera::WorldToCanvas(figure->WorldPosition());
  EXPECT_NEAR(at.x, want.x, 1e-3);
  EXPECT_NEAR(at.y, want.y, 1e-3);
  // The follower still holds its reference to the figure and has to cope with it being gone.
  lantern::DestroyImmediate(figure);
  Engine::Get().RunFrames(2);  // a target that is gone: it stays where it was
  EXPECT_NEAR(lantern::CanvasPivot(bubble).x, want.x, 1e-3);

  Ui("A");
  Object* back = Ui("Back");
  back->AddComponent<SetMeFirst>();
  Engine::Get().RunFrames(2);
  // It was created after two siblings, so index 0 shows that the component moved it.
  EXPECT_EQ(back->GetSiblingIndex(), 0);
}

// Watches both effects for 20 simulated seconds and records the lowest and highest values they
// reach. Because the steps are random, most checks are on limits rather than on exact values.
TEST_F(WidgetTest, LampsBreatheAndTheirLightWandersAboveItsBaseRadius) {
  RandTool::SetSeed(7);
  // Taken before any lamp exists, to be compared with the state after all the frames.
  const RandTool::State game_draws = RandTool::GetState();
  Object* glow = lantern::World::Get().base()->CreateRoot("Glow");
  glow->AddComponent<RamdomLightScale>();
  Object* lamp = lantern::World::Get().base()->CreateRoot("Lamp");
  auto* light = lamp->AddComponent<lantern::PointLight2D>();
  light->outerRadius = 2;
  auto* wander = lamp->AddComponent<RandomLightRadius>();
  wander->Light = light;
  Engine::Get().RunFrame();
  // The component adopts the light's own radius as its base in the first frame, so the radius has
  // to be set before that.
  EXPECT_FLOAT_EQ(wander->Radius, 2);
  float lo = 1e9f, hi = -1e9f, slo = 1e9f, shi = -1e9f;
  for (int i = 0; i < 60 * 20; ++i) {
    Engine::Get().RunFrame();
    lo = std::min(lo, light->outerRadius);
    hi = std::max(hi, light->outerRadius);
    slo = std::min(slo, glow->transform.localScale.x);
    shi = std::max(shi, glow->transform.localScale.x);
    // Each cycle lasts the base duration plus half the distance it travels.
    if (wander->current && wander->current->Elapsed() == 0) {
      // At an elapsed time of 0 the light is still at the cycle's starting radius, so the distance
      // can be worked out here. From 2.3 to 2.5, for example, the cycle takes 0.5 + 0.2 * 0.5 =
      // 0.6 seconds.
      float to = wander->Radius + wander->RamdomRadius;
      EXPECT_NEAR(wander->current->Duration(), 0.5f + std::abs(light->outerRadius - to) * 0.5f, 1e-4);
      EXPECT_GE(wander->current->Delay(), 0.1f);
      EXPECT_LE(wander->current->Delay(), 0.3f);
    }
  }
  EXPECT_GE(lo, 2.f);  // it starts at the base radius and never goes back below +0.3 after
  // The random addition reaches at most 0.6 above the base of 2; the small margin is for rounding.
  EXPECT_LE(hi, 2.6f + 1e-4f);
  // Shows that the radius really moved; staying at the base would satisfy both limits above.
  EXPECT_GT(hi, 2.3f);
  EXPECT_GE(slo, 0.8f - 1e-4f);
  EXPECT_LE(shi, 1.2f + 1e-4f);
  // The flicker draws from the effects' source: however many frames it ran,
  // the game's own draws are where they were.
  EXPECT_EQ(RandTool::GetState(), game_draws);
  EXPECT_LT(slo, 0.97f);  // it really breathes
  // At +0.45 going to +0.55 a cycle takes 0.55 s.
  wander->current->Kill();
  light->outerRadius = 2.45f;
  // With equal limits the random draw can give only 0.55, so the target is 2.55, the distance 0.1
  // and the duration 0.5 + 0.05.
  wander->RadiusPlusMin = wander->RadiusPlusMax = 0.55f;
  wander->Cycle();
  EXPECT_NEAR(wander->current->Duration(), 0.55f, 1e-4);
  // From here on light and wander point to destroyed components and must not be used.
  lantern::DestroyImmediate(lamp);  // the cycles end with the lamp, without touching it
  Engine::Get().RunFrames(60);
}

}  // namespace
