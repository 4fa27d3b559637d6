// The window's pointer and keyboard paths over a scene: UI and world sprites
// hit through the UI layer's hit test with the world hooks installed.
#include <gtest/gtest.h>

#include "engine/json/value.h"
#include "engine/loop/driver.h"
#include "engine/loop/engine.h"
#include "engine/render/text_entry.h"
#include "engine/render/world_pointer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"

namespace lantern {
namespace {

// Something tappable in the house.
class TapCounter : public Component, public PointerHandler {
 public:
  int clicks = 0;
  void OnPointerClick() override { ++clicks; }
};

// The button at canvas (540, 960) 400 x 200; the cover hides its right half.
const char* kScene = R"({"name": "Taps", "objects": [
 {"name": "Canvas", "rect": {"anchorMin": [0,0], "anchorMax": [0,0], "pivot": [0,0], "size": [1080,1920]},
  "children": [
   {"name": "Btn", "rect": {"size": [400,200]}, "components": [{"type": "Image"}, {"type": "Button"}],
    "children": [{"name": "Label", "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "size": [0,0]},
                  "components": [{"type": "Text", "text": "OK"}]}]},
   {"name": "Cover", "pos": [200,0], "rect": {"size": [200,400]}, "components": [{"type": "Image"}]},
   {"name": "Clip", "pos": [0,-500], "rect": {"size": [100,100]}, "components": [{"type": "RectMask"}],
    "children": [{"name": "Wide", "rect": {"size": [600,100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
   {"name": "Field", "pos": [0,500], "rect": {"size": [600,100]}, "components": [{"type": "Image"}, {"type": "InputField"}]}
  ]},
 {"name": "Cat", "pos": [0,-6]}
]})";

class WindowHitTesting : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    World::Get().SetSceneSource([](const std::string&) { return json::Parse(kScene).value; });
    ASSERT_TRUE(World::Get().LoadSceneNow("Taps"));
    btn = World::Get().FindObject("Canvas/Btn")->GetComponent<Button>();
    btn->onClick.AddListener([this] { ++clicks; });
    Object* cat = World::Get().FindObject("Cat");
    cat->AddComponent<SpriteRenderer>();
    counter = cat->AddComponent<TapCounter>();
    render::InstallWorldPointer();
  }
  void TearDown() override {
    worldHitTest = nullptr;
    worldToCanvas = nullptr;
    Driver::reachable = nullptr;
    Engine::Get().ResetForTest();
  }
  void Tap(Vec2 p, Vec2 release) {
    DispatchPointer(PointerPhase::Down, p);
    DispatchPointer(PointerPhase::Up, release);
  }
  void Tap(Vec2 p) { Tap(p, p); }
  Button* btn = nullptr;
  TapCounter* counter = nullptr;
  int clicks = 0;
};

TEST_F(WindowHitTesting, TheTopmostTargetTakesTheTap) {
  Object* b = World::Get().FindObject("Canvas/Btn");
  // The label takes no taps, so its button does; the cover blocks.
  EXPECT_EQ(HitTest({400, 960}), b);
  EXPECT_EQ(PointerTarget(HitTest({400, 960})), b);
  EXPECT_EQ(HitTest({700, 960}), World::Get().FindObject("Canvas/Cover"));
  Tap({400, 960});
  Tap({700, 960});
  EXPECT_EQ(clicks, 1);
  // A release elsewhere is no click; a button that is not interactable takes none.
  Tap({400, 960}, {100, 100});
  btn->interactable = false;
  Tap({400, 960});
  EXPECT_EQ(clicks, 1);
  btn->interactable = true;
  // A group that does not block lets taps through the cover.
  World::Get().FindObject("Canvas/Cover")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap({700, 960});
  EXPECT_EQ(clicks, 2);
  // Outside its mask a child is not there.
  Object* wide = World::Get().FindObject("Canvas/Clip/Wide");
  EXPECT_EQ(HitTest({540, 460}), wide);
  EXPECT_EQ(HitTest({740, 460}), nullptr);
}

using render::WorldTapPoint;

TEST_F(WindowHitTesting, WorldObjectsTakeTapsTheUiLeaves) {
  // The cat stands at world (0, -6): canvas (540, 360), 100 px square.
  Tap({540, 360});
  EXPECT_EQ(counter->clicks, 1);
  Tap({540, 500});
  EXPECT_EQ(counter->clicks, 1);
  // A UI picture over it takes the tap instead.
  Object* over = World::Get().FindObject("Canvas")->CreateChild("Over");
  over->rect.enabled = true;
  over->transform.localPosition = {0, -600, 0};
  over->AddComponent<Image>();
  Tap({540, 360});
  EXPECT_EQ(counter->clicks, 1);
}

// The driver reaches world objects where a tap would: at their sprite, and
// not through the UI over them or once the sprite is gone.
TEST_F(WindowHitTesting, TheDriverReachesWorldSpritesLikeATap) {
  InstallReachability();
  Object* cat = World::Get().FindObject("Cat");
  EXPECT_EQ(WorldTapPoint(cat).value().y, 360);
  EXPECT_TRUE(Driver::reachable(cat));
  EXPECT_TRUE(Driver::Tap(cat));
  EXPECT_EQ(counter->clicks, 1);
  // A sprite in front (higher sorting order) that takes taps wins; one that
  // takes none is not there for taps.
  Object* front = World::Get().base()->CreateRoot("Front");
  front->transform.localPosition = {0, -6, 0};
  front->AddComponent<SpriteRenderer>()->sortingOrder = 1;
  EXPECT_EQ(HitTest({540, 360}), cat);
  auto* front_counter = front->AddComponent<TapCounter>();
  EXPECT_EQ(HitTest({540, 360}), front);
  EXPECT_FALSE(Driver::reachable(cat));
  // Covered, a scripted tap still goes to the cat itself.
  EXPECT_TRUE(Driver::Tap(cat));
  EXPECT_EQ(counter->clicks, 2);
  EXPECT_EQ(front_counter->clicks, 0);
  front->SetActive(false);
  cat->GetComponent<SpriteRenderer>()->SetEnabled(false);
  EXPECT_EQ(WorldTapPoint(cat), std::nullopt);
  EXPECT_EQ(HitTest({540, 360}), nullptr);
}

TEST_F(WindowHitTesting, TypedTextGoesToTheFocusedField) {
  auto* field = World::Get().FindObject("Canvas/Field")->GetComponent<InputField>();
  std::vector<std::string> ended;
  field->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });
  render::TextEntry::Type("lost");  // nothing has the focus
  Tap({540, 1460});
  ASSERT_EQ(InputField::focused(), field);
  render::TextEntry::Type("Ab");
  render::TextEntry::Type("中文");
  EXPECT_EQ(field->text(), "Ab中文");
  render::TextEntry::Backspace();
  EXPECT_EQ(field->text(), "Ab中");
  render::TextEntry::Backspace();
  render::TextEntry::Backspace();
  render::TextEntry::Backspace();
  render::TextEntry::Backspace();
  EXPECT_EQ(field->text(), "");
  render::TextEntry::Type("Lu");
  render::TextEntry::Submit();
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_EQ(ended, std::vector<std::string>({"Lu"}));
  // A tap elsewhere also ends editing.
  Tap({540, 1460});
  Tap({100, 100});
  EXPECT_EQ(InputField::focused(), nullptr);
  EXPECT_EQ(ended.size(), 2u);
}

}  // namespace
}  // namespace lantern
