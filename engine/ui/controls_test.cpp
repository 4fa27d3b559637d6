/*
 * Checks rich text parsing, the choice of the object that takes a tap, pointer dispatch, scripted
 * taps, layout and the widgets. The tap and layout tests share a fixture that resets the engine
 * around each test and places boxes on a 1080 by 1920 canvas. There a point goes through HitTest
 * to the topmost target, then up to the nearest pointer handler, whose log or state is checked.
 * The engine, the touch state, the input focus and the world hooks are global, so tests reset what
 * they change before relying on it again.
 */
#include <gtest/gtest.h>

#include "engine/loop/driver.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/ui/animator.h"
#include "engine/ui/blocker.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/effects.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace lantern {
namespace {

TEST(RichText, RunsTagsAndEscapes) {
  Color base{1, 1, 1, 0.5f};
  auto runs = ParseRichText("a<color=red>b<b>c</b></color><size=20>d</size><unknown>", base);
  // The five runs are a, b, the bold c, d and the unknown tag. Closing tags with nothing between
  // them add no empty run.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_EQ(runs[1].text, "b");
  EXPECT_EQ(runs[1].color, Color(1, 0, 0, 0.5f));  // the text's alpha applies to tag colours
  EXPECT_TRUE(runs[2].bold);
  EXPECT_EQ(runs[2].color.r, 1);
  EXPECT_EQ(runs[3].text, "d");
  EXPECT_EQ(runs[3].size, 20);
  EXPECT_EQ(runs[4].text, "<unknown>");  // unknown tags show as typed
  // Hex 80 is 128, so the tag's own alpha of 128/255 is multiplied by the base alpha of 0.5,
  // giving about 0.25.
  EXPECT_EQ(ParseRichText("<color=#00ff0080>x", base)[0].color, Color(0, 1, 0, 128.f / 255 * 0.5f));

  Text t;
  // Escaping keeps the tags inside the name as visible characters, while the colour tag added
  // after it is still parsed.
  t.text = "Hi " + EscapeRichText("<b>Ann</color>") + "<color=red>!</color>";
  EXPECT_EQ(t.PlainText(), "Hi <b>Ann</color>!");
  // 3 for "Hi ", 14 for the escaped name with its tags, and 1 for the exclamation mark.
  EXPECT_EQ(t.CharacterCount(), 18);
  t.visibleCharacters = 4;
  EXPECT_EQ(t.PlainText(), "Hi <");
  t.text = "日本語";
  // The limit counts characters, not bytes: each of these takes three bytes in UTF-8, and two
  // whole ones remain.
  t.visibleCharacters = 2;
  EXPECT_EQ(t.PlainText(), "日本");
  EXPECT_EQ(StripTags("a<b>b</b><noparse><i></noparse>"), "ab<i>");
}

// Colours nest and restore; other styles split runs without changing the
// text; stray or unknown tags stay harmless and read as typed.
TEST(RichText, ColourRunsNestAndRestore) {
  // Red and blue leave alpha out. The #0000FFff case has to equal blue, which holds only if alpha
  // defaults to 1.
  const Color white = Color::White(), red{1, 0, 0}, blue{0, 0, 1};
  using Runs = std::vector<std::pair<std::string, Color>>;
  struct Case {
    const char* in;
    Runs want;
  };
  // An inner closing tag brings back the outer colour, here blue after red. A colour that cannot
  // be read leaves its opening tag as text, but the closing tag still vanishes, as a stray one
  // does. A lone < is plain text.
  const Case cases[] = {
      {"plain", {{"plain", white}}},
      {"a<color=red>b</color>c", {{"a", white}, {"b", red}, {"c", white}}},
      {"<color=#0000ff>x<color=#ff0000>y</color>z</color>", {{"x", blue}, {"y", red}, {"z", blue}}},
      {"<color=#0000FFff>x</color>", {{"x", blue}}},
      {"<b>bold</b> <size=40>big</size>", {{"bold", white}, {" ", white}, {"big", white}}},
      {"<color=nonsense>x</color>", {{"<color=nonsense>x", white}}},
      {"</color>a < b", {{"a < b", white}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Runs got;
    // Only text and colour are compared, so bold and size show up just as extra splits between
    // white runs.
    for (auto& r : ParseRichText(c.in, white)) got.emplace_back(r.text, r.color);
    EXPECT_EQ(got, c.want) << c.in;
  }
  // Without rich text the tags are shown as typed.
  Text t;
  t.richText = false;
  t.text = "<color=red>x</color>";
  ASSERT_EQ(t.Runs().size(), 1u);
  EXPECT_EQ(t.Runs()[0].text, "<color=red>x</color>");
}

class HitTesting : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    canvas = World::Get().base()->CreateRoot("Canvas");
    // The canvas starts at (0, 0), so the positions of boxes placed directly on it read as canvas
    // points.
    canvas->rect = {true, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}};
  }
  void TearDown() override {
    // The hook is static and would outlive the test that installed it.
    Driver::reachable = nullptr;
    Engine::Get().ResetForTest();
  }
  // Anchors at the parent's lower left corner and a pivot in the middle make `pos` the centre of
  // the box, measured from that corner.
  Object* Box(Object* parent, const char* name, Vec2 pos, Vec2 size) {
    Object* o = parent->CreateChild(name);
    o->rect = {true, {0, 0}, {0, 0}, {0.5f, 0.5f}, size};
    o->transform.localPosition = {pos.x, pos.y, 0};
    o->AddComponent<Image>();
    return o;
  }
  Object* canvas = nullptr;
};

// Records the order of the pointer calls, so a test can compare the whole sequence and not just a
// count.
struct Recorder : Component, PointerHandler {
  std::vector<std::string> log;
  void OnPointerDown() override { log.push_back("down"); }
  void OnPointerUp() override { log.push_back("up"); }
  void OnPointerClick() override { log.push_back("click"); }
};

TEST_F(HitTesting, TopmostTargetRespectsOrderGroupsAndActivity) {
  Object* back = Box(canvas, "Back", {500, 500}, {400, 400});
  Object* front = Box(canvas, "Front", {500, 500}, {100, 100});
  Object* label = front->CreateChild("Label");
  label->rect = {true, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
  label->AddComponent<Text>();  // texts take no taps by default
  EXPECT_EQ(HitTest({500, 500}), front);
  // Front spans 450 to 550 and Back 300 to 700 on both axes, so x = 620 is on Back alone.
  EXPECT_EQ(HitTest({620, 500}), back);
  EXPECT_EQ(HitTest({900, 900}), nullptr);
  front->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(HitTest({500, 500}), back);
  front->GetComponent<Image>()->raycastTarget = true;
  auto* group = front->AddComponent<CanvasGroup>();
  // The group makes Front transparent to taps though its image is still a target, so the tap falls
  // to Back.
  group->blocksRaycasts = false;
  EXPECT_EQ(HitTest({500, 500}), back);
  group->blocksRaycasts = true;
  front->SetActive(false);
  EXPECT_EQ(HitTest({500, 500}), back);
  front->SetActive(true);
  // A shown blocker drawn later takes every tap.
  Object* block = canvas->CreateChild("Block");
  block->AddComponent<FullScreenBlocker>();
  // The point lies on no box and the blocker was given no rectangle, so only its covering of the
  // full screen can explain the hit.
  EXPECT_EQ(HitTest({5, 5}), block);
  block->SetActive(false);
  EXPECT_EQ(HitTest({500, 500}), front);
  // A row scrolled out of a masked viewport takes no taps.
  back->AddComponent<RectMask>();
  Object* row = Box(back, "Row", {100, -60}, {100, 100});  // centred at (400, 240), below the viewport
  // The row spans y 190 to 290, while the viewport begins at 300, so the mask cuts it off
  // entirely. With the mask disabled the same point reaches the row.
  EXPECT_EQ(HitTest({400, 240}), nullptr);
  back->GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_EQ(HitTest({400, 240}), row);
  back->GetComponent<RectMask>()->SetEnabled(true);
  row->transform.localPosition = {100, 100, 0};
  EXPECT_EQ(HitTest({400, 400}), row);
}

TEST_F(HitTesting, PointerGoesToTheNearestHandlerAndClicksOnlyWhenReleasedOverIt) {
  Object* button = Box(canvas, "Button", {300, 300}, {200, 100});
  auto* rec = button->AddComponent<Recorder>();
  Object* icon = Box(button, "Icon", {50, 50}, {40, 40});  // a child graphic passes taps up
  (void)icon;
  DispatchPointer(PointerPhase::Down, {300, 300});
  DispatchPointer(PointerPhase::Up, {300, 300});
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up", "click"}));
  // The icon's centre is at (250, 300). HitTest finds the icon itself, and PointerTarget climbs to
  // the button because the icon has no handler.
  EXPECT_EQ(PointerTarget(HitTest(CanvasRect(icon).Center())), button);
  rec->log.clear();
  DispatchPointer(PointerPhase::Down, {300, 300});
  EXPECT_EQ(PointerState::Get().activeTouches, 1);
  // The release still goes to the object that took the press, so it can leave its pressed look,
  // but no click follows.
  DispatchPointer(PointerPhase::Up, {900, 900});  // dragged off
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(PointerState::Get().activeTouches, 0);
}

TEST_F(HitTesting, ButtonClicksRunBindingsAndListenersWhileUsable) {
  Object* o = Box(canvas, "Btn", {300, 300}, {200, 100});
  auto* b = o->AddComponent<Button>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  DispatchPointer(PointerPhase::Down, {300, 300});
  EXPECT_TRUE(b->pressed);
  DispatchPointer(PointerPhase::Up, {300, 300});
  EXPECT_FALSE(b->pressed);
  b->interactable = false;
  DispatchPointer(PointerPhase::Down, {300, 300});
  DispatchPointer(PointerPhase::Up, {300, 300});
  // Only the first tap counts, since the second one came while `interactable` was false.
  EXPECT_EQ(clicks, 1);
}

TEST_F(HitTesting, DriverTapsOnlyWhatATapWouldReach) {
  // Sets Driver::reachable, which the checks below call directly.
  InstallReachability();
  Object* btn = Box(canvas, "Btn", {300, 300}, {200, 100});
  btn->AddComponent<Button>();
  EXPECT_TRUE(Driver::reachable(btn));
  Object* cover = canvas->CreateChild("Cover");
  cover->AddComponent<FullScreenBlocker>();
  EXPECT_FALSE(Driver::reachable(btn));
  Object* world = World::Get().base()->CreateRoot("WorldThing");
  EXPECT_FALSE(Driver::reachable(world));  // blocked by the cover too
  cover->SetActive(false);
  EXPECT_TRUE(Driver::reachable(world));
  // With the world layer's hooks a world object is reached where no UI covers it.
  worldToCanvas = [](const Object*) { return std::optional<Vec2>(Vec2{900, 100}); };
  // The two hooks agree: the object is shown at (900, 100), and the world hit test answers for x
  // above 800.
  worldHitTest = [world](Vec2 p) { return p.x > 800 ? world : nullptr; };
  EXPECT_TRUE(Driver::reachable(world));
  EXPECT_EQ(HitTest({900, 100}), world);
  // A spotlight: only what lies in its hole, UI or world, takes taps.
  Object* spot = canvas->CreateChild("Spot");
  auto* holes = spot->AddComponent<HoleBlocker>();
  EXPECT_FALSE(Driver::reachable(btn)) << "no hole: it blocks everything";
  holes->hole = Box(spot, "Hole", {900, 100}, {100, 100});
  holes->hole->GetComponent<Image>()->raycastTarget = false;  // the ring drawn round the hole
  EXPECT_TRUE(Driver::reachable(world));
  EXPECT_FALSE(Driver::reachable(btn));
  // A tap outside the hole stops at the spotlight itself and does not fall through to nothing.
  EXPECT_EQ(HitTest({300, 300}), spot);
  // Moving the hole from the world object to the button swaps which of the two can be reached.
  holes->hole->transform.localPosition = {300, 300, 0};
  EXPECT_TRUE(Driver::reachable(btn));
  EXPECT_FALSE(Driver::reachable(world));
  holes->hole->SetActive(false);
  EXPECT_FALSE(Driver::reachable(btn)) << "a hidden hole lets nothing through";
  spot->SetActive(false);
  // The panel covers the world object's point, so UI wins over the world there.
  Box(canvas, "Panel", {900, 100}, {50, 50});
  EXPECT_FALSE(Driver::reachable(world));
  // The hit test hook captured `world`, a pointer that must not be used once the engine is reset,
  // so both hooks are cleared here.
  worldToCanvas = nullptr;
  worldHitTest = nullptr;
  // Half covered: its centre decides.
  Object* over = Box(canvas, "Over", {300, 300}, {20, 20});
  EXPECT_FALSE(Driver::reachable(btn));
  // The small box now spans x 380 to 400. It still overlaps the button, which ends at 400, but is
  // clear of its centre at 300.
  over->transform.localPosition = {390, 300, 0};
  EXPECT_TRUE(Driver::reachable(btn));
}

// A scripted tap is a real one where a tap reaches the target: the touch
// state sees it, and a focused field elsewhere stops editing. Covered
// targets and objects without a rect still take it, straight.
TEST_F(HitTesting, DriverTapsMarkTheTouchLikeARealTap) {
  Object* btn = Box(canvas, "Btn", {300, 300}, {200, 100});
  auto* rec = btn->AddComponent<Recorder>();
  Object* field_obj = Box(canvas, "Field", {700, 700}, {200, 100});
  auto* field = field_obj->AddComponent<InputField>();
  ASSERT_TRUE(Driver::Tap(field_obj));
  ASSERT_EQ(InputField::focused(), field);
  // Clears what the tap on the field left behind, so the checks below see only the tap on the
  // button.
  PointerState::Get() = {};
  ASSERT_TRUE(Driver::Tap(btn));
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up", "click"}));
  // Stays true after the release because no frame has run since the press.
  EXPECT_TRUE(PointerState::Get().downThisFrame);
  EXPECT_EQ(PointerState::Get().activeTouches, 0);
  EXPECT_EQ(PointerState::Get().position, Vec2(300, 300));
  EXPECT_EQ(InputField::focused(), nullptr);
  // Under a cover, and without a rect, the handlers still get the tap.
  rec->log.clear();
  PointerState::Get() = {};
  canvas->CreateChild("Cover")->AddComponent<FullScreenBlocker>();
  ASSERT_TRUE(Driver::Tap(btn));
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_TRUE(PointerState::Get().downThisFrame);
  Object* thing = World::Get().base()->CreateRoot("WorldThing");
  auto* thing_rec = thing->AddComponent<Recorder>();
  ASSERT_TRUE(Driver::Tap(thing));
  EXPECT_EQ(thing_rec->log, (std::vector<std::string>{"down", "up", "click"}));
  // Nothing to take it: no tap, and the touch state is left alone.
  PointerState::Get() = {};
  // The canvas has no pointer handler on it or above it.
  EXPECT_FALSE(Driver::Tap(canvas));
  EXPECT_FALSE(PointerState::Get().downThisFrame);
}

TEST_F(HitTesting, LayoutGroupsPlaceActiveChildrenAndFittersSize) {
  Object* list = Box(canvas, "List", {540, 960}, {400, 1000});
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  // The checks below show the order: 10 on each side, 20 at the top and 0 at the bottom.
  v->padding = {10, 10, 20, 0};
  v->spacing = 5;
  Object* a = Box(list, "A", {}, {100, 50});
  Object* hidden = Box(list, "Hidden", {}, {100, 50});
  hidden->SetActive(false);
  Object* b = Box(list, "B", {}, {200, 30});
  v->Rebuild();
  Rect list_r = CanvasRect(list), ra = CanvasRect(a), rb = CanvasRect(b);
  EXPECT_FLOAT_EQ(ra.x, list_r.x + 10);
  EXPECT_FLOAT_EQ(ra.y + ra.h, list_r.y + list_r.h - 20);
  // B sits one spacing below A, so the hidden child between them takes neither room nor a gap.
  EXPECT_FLOAT_EQ(rb.y + rb.h, ra.y - 5);
  // The width is the widest child, 200, plus 20 of padding. The height adds up to 105.
  EXPECT_EQ(PreferredSize(list), Vec2(220, 20 + 50 + 5 + 30));
  auto* fit = list->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  fit->Fit();
  EXPECT_FLOAT_EQ(list->rect.sizeDelta.y, 105);
  SetSizeWithCurrentAnchors(a, Axis::Horizontal, 150);
  EXPECT_FLOAT_EQ(RectSize(a).x, 150);
  Object* wide = Box(list, "Wide", {}, {0, 0});
  wide->rect.anchorMin = {0, 0};
  wide->rect.anchorMax = {1, 1};
  SetSizeWithCurrentAnchors(wide, Axis::Vertical, 40);  // stretched: the size delta makes up the rest
  EXPECT_FLOAT_EQ(RectSize(wide).y, 40);
  // The list is 105 high after fitting, so a stretched child of height 40 needs a size delta of
  // -65.
  EXPECT_FLOAT_EQ(wide->rect.sizeDelta.y, 40 - list->rect.sizeDelta.y);

  Object* grid = Box(canvas, "Grid", {540, 500}, {330, 500});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 80};
  g->spacing2 = {10, 10};
  std::vector<Object*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Box(grid, "C", {}, {1, 1}));
  g->Rebuild();
  // Three columns need 3 * 100 + 2 * 10 = 320 of the 330 available, and a fourth would need 430.
  // The third cell starts two steps of 110 from the first.
  EXPECT_FLOAT_EQ(CanvasRect(cells[2]).x - CanvasRect(cells[0]).x, 220);  // three columns fit
  EXPECT_FLOAT_EQ(CanvasRect(cells[0]).y - CanvasRect(cells[3]).y, 90);
  // Five cells make two rows, so the height is 2 * 80 + 10 = 170.
  EXPECT_EQ(g->PreferredSize(), Vec2(320, 170));
}

TEST(Widgets, SliderDropdownScrollAndAnimator) {
  // This test does not use the fixture, so it resets the engine itself here and again at its end.
  Engine::Get().ResetForTest();
  Object* o = World::Get().base()->CreateRoot("W");
  Object* fill = o->CreateChild("Fill");
  auto* s = o->AddComponent<Slider>();
  s->fillRect.Reset(fill);
  s->maxValue = 10;
  s->wholeNumbers = true;
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });
  s->SetValue(4.6f);
  s->SetValue(40);
  s->SetValue(10);  // unchanged: no event
  // 4.6 rounds to 5 and 40 is held at the maximum of 10, so the third call changes nothing.
  EXPECT_EQ(seen, (std::vector<float>{5, 10}));
  EXPECT_FLOAT_EQ(fill->rect.anchorMax.x, 1);

  auto* caption = o->CreateChild("Caption")->AddComponent<Text>();
  auto* d = o->AddComponent<Dropdown>();
  d->captionText.Reset(caption);
  d->AddOptions({"one", "two"});
  int picked = -1;
  d->onValueChanged.Add([&](int v) { picked = v; });
  d->OnPointerClick();
  EXPECT_TRUE(d->expanded);
  // An index past the end picks the last option, here 1, and the list closes.
  d->Select(7);
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(caption->text, "two");
  EXPECT_FALSE(d->expanded);
  // With a list template the open list shows a row per option; a row's tap picks it.
  Object* list = o->CreateChild("List");
  list->rect = {true, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 400}};
  Object* item = list->CreateChild("Item");
  item->rect = {true, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, 80}};
  item->AddComponent<Button>();
  item->CreateChild("Label")->AddComponent<Text>();
  d->template_.Reset(list);
  d->AddOptions({"three"});
  d->OnPointerClick();
  ASSERT_TRUE(list->activeSelf());
  Object* third = list->Find("Option_2");
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(item->activeSelf());
  EXPECT_EQ(third->GetComponentInChildren<Text>()->text, "three");
  // Rows are stacked downwards by the template's height of 80, so the third lies 160 below the
  // first.
  EXPECT_FLOAT_EQ(third->transform.localPosition.y - list->Find("Option_0")->transform.localPosition.y, -160);
  third->GetComponent<Button>()->OnPointerClick();
  EXPECT_EQ(picked, 2);
  EXPECT_FALSE(list->activeSelf());
  d->OnPointerClick();  // opened again: the rows are made anew, not added
  Engine::Get().RunFrames(1);
  int rows = 0;
  // Matches names that begin with the prefix, which leaves the hidden template row out of the
  // count.
  for (auto& c : list->children()) rows += c->name().rfind("Option_", 0) == 0;
  EXPECT_EQ(rows, 3);

  Object* view = World::Get().base()->CreateRoot("View");
  view->rect = {true, {0, 0}, {0, 0}, {0.5f, 1}, {400, 300}};
  Object* content = view->CreateChild("Content");
  content->rect = {true, {0, 1}, {0, 1}, {0, 1}, {400, 1300}};
  auto* sr = view->AddComponent<ScrollRect>();
  sr->content.Reset(content);
  // The content is 1300 high in a view of 300, and both are 400 wide, so only the vertical axis
  // can scroll.
  EXPECT_EQ(sr->ScrollRange(), Vec2(0, 1000));
  sr->ScrollBy({0, 250});
  // The normalized position is 1 at the top, so 250 of 1000 downwards leaves 0.75. The larger
  // scroll after it stops at 0.
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 0.75f);
  sr->ScrollBy({0, 5000});
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 0);
  sr->ScrollToTop();
  EXPECT_FLOAT_EQ(content->transform.localPosition.y, 0);

  auto* img = o->AddComponent<Image>();
  auto* an = o->AddComponent<Animator>();
  // The values are name, frames, length, speed, loop and next. Gacha shows each of its two frames
  // for half of its one second.
  an->states = {{"Gacha", {"g0", "g1"}, 1.0f, 2.0f, false, "Still"},
                {"Still", {"s"}, 1.0f, 0.f, false, ""},
                {"Wait", {}, 1.0f, 1.0f, true, ""}};
  EXPECT_FALSE(an->Play("Nope"));
  EXPECT_TRUE(an->Play("Gacha"));
  EXPECT_EQ(img->sprite, "g0");
  an->Step(0.3f);  // speed 2: 0.6 s into the state
  EXPECT_EQ(img->sprite, "g1");
  EXPECT_FLOAT_EQ(an->CurrentSpeed(), 2);
  // At speed 2 this step brings the state time to 1.2 s, past the length of 1.
  an->Step(0.3f);  // ends and chains to the still state
  EXPECT_EQ(an->currentState(), "Still");
  EXPECT_EQ(img->sprite, "s");
  EXPECT_FLOAT_EQ(an->CurrentSpeed(), 0);
  an->Play("Wait");
  an->Step(5);
  // Five seconds pass the length of 1 several times, but a looping state never counts as finished.
  EXPECT_FALSE(an->IsFinished());
  Engine::Get().ResetForTest();
}

TEST(Widgets, VertexColourHook) {
  struct Gradient : VertexColorEffect {
    Color ModifyVertex(Color base, float y01) const override {
      return {base.r * y01, base.g, base.b, base.a};
    }
  };
  Object o("T");
  EXPECT_EQ(VertexColor(&o, Color::White(), 0.5f), Color::White());
  o.AddComponent<Gradient>();
  // The effect multiplies red by the height, so halfway up 1 becomes 0.5 and the other channels
  // stay.
  EXPECT_EQ(VertexColor(&o, Color::White(), 0.5f), Color(0.5f, 1, 1, 1));
  // The text gradient is such an effect: top colour at the top, bottom at the bottom.
  Object g("G");
  auto* grad = g.AddComponent<TextGradient>();
  grad->top = {1, 0, 0, 1};
  grad->bottom = {0, 0, 1, 0.5f};
  EXPECT_EQ(VertexColor(&g, Color::White(), 1), Color(1, 0, 0, 1));
  // At the bottom the base is multiplied by the bottom colour channel by channel: red and green
  // fall to 0, blue is 0.5 * 1 and alpha 1 * 0.5.
  EXPECT_EQ(VertexColor(&g, Color(1, 1, 0.5f, 1), 0), Color(0, 0, 0.5f, 0.5f));
  grad->SetEnabled(false);
  // A disabled effect is passed over, so the base colour comes back unchanged.
  EXPECT_EQ(VertexColor(&g, Color::White(), 0), Color::White());
}

}  // namespace
}  // namespace lantern
