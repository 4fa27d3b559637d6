// The world pass with figures and lights: skeletons draw among sprites by
// sorting order, a point light adds a glow that falls off from its centre,
// and taps reach a skeleton through its bounds.
#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/render/offscreen.h"
#include "engine/render/sprite_source.h"
#include "engine/render/world_pointer.h"
#include "engine/scene/world.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/hit_testing.h"
#include "engine/world/point_light.h"
#include "engine/world/sprite_renderer.h"

namespace lantern {
namespace {

// A figure 200 x 400 units: a blue body from its feet up and a red hat.
const char* kFigure = R"({"width": 200, "height": 400,
  "bones": [{"name": "root"}],
  "attachments": {"body": {"width": 200, "height": 300, "y": 150}, "hat": {"width": 100, "height": 100, "y": 350}},
  "slots": [{"name": "body", "attachment": "body", "color": "#0000ff"},
            {"name": "hat", "attachment": "hat", "color": "#ff0000"}]})";

class Tappable : public Component, public PointerHandler {
 public:
  int taps = 0;
  void OnPointerClick() override { ++taps; }
};

class WorldFigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    Camera::position = {0, 0};
    Camera::pixelsPerUnit = 100;
    render::InstallWorldPointer();
    Scene* s = World::Get().base();
    man = s->CreateRoot("Man");
    man->transform.localPosition = {0, -2, 0};  // feet at canvas y 760, head at 1160
    anim = man->AddComponent<SkeletonAnimation>();
    std::string err;
    anim->Initialize(SkeletonData::Parse(kFigure, &err));
    ASSERT_TRUE(anim->skeleton()) << err;
    anim->sortingOrder = 10;
    crate = s->CreateRoot("Crate");
    crate->transform.localPosition = {1.f, 0, 0};  // half behind the body
    sprite = crate->AddComponent<SpriteRenderer>();
    sprite->color = {0, 1, 0, 1};
    Engine::Get().RunFrame();
  }
  void TearDown() override { Engine::Get().ResetForTest(); }
  // Surface pixel at a canvas point.
  static SDL_Color At(OffscreenCanvas& c, float x, float y) {
    return c.Pixel(int(x), int(kCanvasHeight - y));
  }
  Object *man = nullptr, *crate = nullptr;
  SkeletonAnimation* anim = nullptr;
  SpriteRenderer* sprite = nullptr;
};

TEST_F(WorldFigureTest, SkeletonsDrawAmongSpritesBySortingOrder) {
  OffscreenCanvas c;
  ASSERT_TRUE(c.ok());
  c.Render();
  EXPECT_EQ(At(c, 540, 1110).r, 255);                     // the hat
  EXPECT_EQ(At(c, 500, 860).b, 255);                      // the body
  EXPECT_EQ(At(c, 600, 960).b, 255);                      // the figure is in front of the crate
  EXPECT_EQ(At(c, 670, 960).g, 255);                      // the crate beside the body
  EXPECT_EQ(At(c, 540, 1300).r + At(c, 540, 1300).b, 0);  // nothing above the hat
  sprite->sortingOrder = 20;
  c.Render();
  EXPECT_EQ(At(c, 600, 960).g, 255);  // now the crate is in front
  anim->SetAlpha(0);
  sprite->sortingOrder = 0;
  c.Render();
  EXPECT_EQ(At(c, 500, 860).b, 0);  // a faded-out figure draws nothing
}

TEST_F(WorldFigureTest, MirroredAndScaledFiguresKeepTheirFeetInPlace) {
  man->transform.localScale = {-0.5f, 0.5f, 1};
  OffscreenCanvas c;
  c.Render();
  EXPECT_EQ(At(c, 540, 780).b, 255);  // body from the feet up, half as tall
  EXPECT_EQ(At(c, 540, 950).r, 255);  // the hat at half height
  EXPECT_EQ(At(c, 540, 1010).r, 0);
  Rect b = anim->CanvasBounds();
  EXPECT_FLOAT_EQ(b.w, 100);
  EXPECT_FLOAT_EQ(b.h, 200);
  EXPECT_FLOAT_EQ(b.y, 760);
}

TEST_F(WorldFigureTest, AMirroringBoneFlipsThePictures) {
  // A picture red on its left half, blue on its right.
  SpriteSource = [](const std::string& name) -> std::optional<SpritePixels> {
    if (name != "half") return std::nullopt;
    SpritePixels px{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    return px;
  };
  ForgetSprites();
  const char* doc = R"({"width": 200, "height": 200, "bones": [{"name": "root"}],
    "attachments": {"a": {"sprite": "half", "width": 200, "height": 200, "y": 100}},
    "slots": [{"name": "a", "attachment": "a"}],
    "animations": {"R": {"bones": {"root": {"scale": [{"time": 0, "x": -1, "y": 1}]}}}}})";
  std::string err;
  anim->Initialize(SkeletonData::Parse(doc, &err));
  crate->SetActive(false);
  OffscreenCanvas c;
  c.Render();
  EXPECT_GT(At(c, 480, 860).r, 200);
  EXPECT_GT(At(c, 600, 860).b, 200);
  anim->SetAnimation("R", true);
  c.Render();
  EXPECT_GT(At(c, 480, 860).b, 200);
  EXPECT_GT(At(c, 600, 860).r, 200);
  SpriteSource = nullptr;
  ForgetSprites();
}

TEST_F(WorldFigureTest, TapsReachTheFrontFigureWithinItsBounds) {
  auto* tap = man->AddComponent<Tappable>();
  EXPECT_EQ(render::WorldHitTest({540, 1100}), man);
  EXPECT_EQ(render::WorldHitTest({540, 1200}), nullptr);  // above its bounds
  EXPECT_EQ(render::WorldHitTest({600, 960}), man);       // in front of the crate
  ASSERT_TRUE(render::WorldTapPoint(man));
  EXPECT_FLOAT_EQ(render::WorldTapPoint(man)->y, 960);
  DispatchPointer(PointerPhase::Down, {540, 900});
  DispatchPointer(PointerPhase::Up, {540, 900});
  EXPECT_EQ(tap->taps, 1);
}

TEST_F(WorldFigureTest, ALightAddsAGlowThatFallsOffToItsRadius) {
  man->SetActive(false);
  crate->SetActive(false);
  Object* lamp = World::Get().base()->CreateRoot("Lamp");
  auto* light = lamp->AddComponent<PointLight2D>();
  light->color = {1, 1, 1, 1};
  light->outerRadius = 2;  // 200 canvas pixels
  OffscreenCanvas c;
  c.Render();
  int centre = At(c, 540, 960).r, half = At(c, 640, 960).r, edge = At(c, 735, 960).r;
  EXPECT_GT(centre, 240);
  EXPECT_GT(centre, half);
  EXPECT_GT(half, edge);
  EXPECT_LT(edge, 10);
  EXPECT_EQ(At(c, 800, 960).r, 0);
  EXPECT_FLOAT_EQ(LightFalloff(1, 2), 0.25f);
  EXPECT_FLOAT_EQ(LightFalloff(3, 2), 0);
  EXPECT_FLOAT_EQ(LightFalloff(0, 0), 0);
}

}  // namespace
}  // namespace lantern
