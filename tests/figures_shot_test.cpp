// The figures as the packed content draws them: the man in two outfits with
// his hat slots, the witch, the cats and a neighbour, rendered offscreen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/asset_folders.h"
#include "engine/assets/read_file.h"
#include "engine/json/value.h"
#include "engine/loop/engine.h"
#include "engine/render/offscreen.h"
#include "engine/render/sprite_source.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
#include "engine/world/point_light.h"
#include "engine/world/sprite_renderer.h"
#include "game/content/content_hooks.h"
#include "game/content/game.h"
#include "game/content/toolkit_assets.h"
#include "game/house/spine_ctrl.h"
#include "game/ui/living_lights.h"
#include "tests/e2e_util.h"

namespace {

namespace fs = std::filesystem;
using lantern::Engine;
using lantern::Object;

class FiguresShot : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    lantern::AssetFolders::SetContentRoot(content.string());
    lantern::AssetFolders::SetWritable(data.path());
    ToolKit::Bundle.clear();
    Game::InitializeAssetNow();
    Game::InstallContentHooks();
    lantern::World::Get().CreateScene("Base");
    lantern::Camera::position = {0, 0};
    lantern::Camera::pixelsPerUnit = 100;
  }
  void TearDown() override {
    lantern::SpriteSource = nullptr;
    lantern::SkeletonSource = nullptr;
    lantern::ForgetSprites();
    lantern::CloseOffscreen();
    ToolKit::UnLoadAllAssetBundle();
    Engine::Get().ResetForTest();
  }
  SpineCtrl* Place(const std::string& name, float x, float y) {
    std::string text;
    EXPECT_TRUE(lantern::ReadWholeFile(content / "Prefeb" / (name + ".prefab"), text)) << name;
    auto doc = lantern::json::Parse(text);
    Object* o = lantern::Instantiate(*doc.value, nullptr);
    EXPECT_TRUE(o) << name;
    o->transform.localPosition = {x, y, 0};
    return o->GetComponent<SpineCtrl>();
  }
  // Pixels near a colour in a canvas rectangle (x, y from the bottom left).
  static int Near(lantern::OffscreenCanvas& c, lantern::Rect r, SDL_Color want) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
      for (int x = int(r.x); x < int(r.x + r.w); ++x) {
        SDL_Color p = c.Pixel(x, int(lantern::kCanvasHeight) - y);
        n += std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) < 24;
      }
    return n;
  }
  fs::path content = fs::path(e2e::BinDir()) / ".." / "content";
  e2e::TempDir data{"lantern-figures"};
};

TEST_F(FiguresShot, TheManInTwoOutfitsShowsOnlyTheSlotsHeWears) {
  SpineCtrl* villager = Place("SpineMan", -2.5f, -3);
  SpineCtrl* leather = Place("SpineMan", 2.5f, -3);
  Place("SpineCat", -2.5f, -7);
  Place("SpineCat2", 0, -7.5f);
  Place("Spine_2010240", 0, 2);
  Engine::Get().RunFrames(2);
  ASSERT_TRUE(villager && villager->Skeleton);
  leather->SetSkin("leather");
  // Hats of the second outfit, both facings; the first hat and the back items stay hidden.
  for (SpineCtrl* c : {villager, leather}) {
    c->SetSlotAlpha("dummy_hatL02", 1);
    c->SetSlotAlpha("dummy_hatR02", 1);
  }
  leather->Face = "_R";
  leather->PlayAnima("idle", true, "");
  Engine::Get().RunFrames(2);

  lantern::OffscreenCanvas c;
  ASSERT_TRUE(c.ok());
  c.Render();
  lantern::SavePng(c.Render(), (fs::path(e2e::BinDir()) / "figures_shot.png").string(), nullptr);
  // Torsos: the villager's green tunic, the leather vest (scale 0.45, feet at y 660).
  lantern::Rect torsoL{290 - 30, 660 + 110, 60, 50}, torsoR{790 - 30, 660 + 110, 60, 50};
  SDL_Color green{0x6f, 0x9a, 0x4a, 255}, vest{0xa8, 0x70, 0x3f, 255};
  EXPECT_GT(Near(c, torsoL, green), 500);
  EXPECT_EQ(Near(c, torsoL, vest), 0);
  EXPECT_GT(Near(c, torsoR, vest), 500);
  // Hats: the leather cap shows on both; the straw hat of the first slot on neither.
  SDL_Color cap{0x7a, 0x4a, 0x2e, 255}, straw{0xe0, 0xb0, 0x4a, 255};
  for (float x : {290.f, 790.f}) {
    lantern::Rect hat{x - 50, 660 + 225, 100, 60};
    EXPECT_GT(Near(c, hat, cap), 150) << x;
    EXPECT_LT(Near(c, {x - 50, 660 + 200, 100, 60}, straw), 20) << x;
  }
  // No back item: the cape's berry red is nowhere behind either man.
  SDL_Color cape{0xb5, 0x47, 0x4f, 255};
  EXPECT_EQ(Near(c, {290 + 10, 660 + 60, 60, 120}, cape), 0);
  EXPECT_EQ(Near(c, {790 - 70, 660 + 60, 60, 120}, cape), 0);
}

// The house as the Main scene builds it: the witch before the hearth and the
// two lamps, whose light lives: two frames 0.6 s apart differ around the
// lamps and nowhere else (the witch, who moves, is hidden for the count).
TEST_F(FiguresShot, TheHouseLampsFlickerAndNothingElseMoves) {
  fs::path scenes = content / "Scenes";
  lantern::World::Get().SetSceneSource(
      [scenes](const std::string& name) -> std::optional<lantern::json::Value> {
        auto parsed = lantern::json::Parse(lantern::ReadFileText(scenes / (name + ".scene")));
        if (!parsed.ok()) return std::nullopt;
        return parsed.value;
      });
  ASSERT_TRUE(lantern::World::Get().LoadSceneNow("Main"));
  Engine::Get().RunFrames(30);
  lantern::OffscreenCanvas c;
  ASSERT_TRUE(c.ok());
  lantern::SavePng(c.Render(), (fs::path(e2e::BinDir()) / "house_shot.png").string(), nullptr);
  Object* witch = lantern::World::Get().FindObject("House/Witch");
  ASSERT_TRUE(witch);
  ASSERT_TRUE(witch->GetComponent<lantern::SkeletonAnimation>()->skeleton()) << "the witch has her skeleton";
  witch->SetActive(false);
  SDL_Surface* first = SDL_DuplicateSurface(c.Render());
  Engine::Get().RunFrames(36);  // 0.6 s
  SDL_Surface* second = c.Render();
  // Where the lamps may differ: their lights' widest reach on the canvas.
  struct Lamp {
    const char* name;
  } lamps[] = {{"House/LampLight"}, {"House/HearthLight"}};
  std::vector<lantern::Rect> areas;
  for (auto& l : lamps) {
    Object* o = lantern::World::Get().FindObject(l.name);
    ASSERT_TRUE(o) << l.name;
    auto* light = o->GetComponent<lantern::PointLight2D>();
    auto* wander = o->GetComponent<RandomLightRadius>();
    float reach = (wander->Radius + wander->RadiusPlusMax) * 100 + 4;
    lantern::Vec2 at = lantern::Camera::WorldToCanvas(o->WorldPosition());
    areas.push_back({at.x - reach, at.y - reach, reach * 2, reach * 2});
    (void)light;
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < first->h; y += 2)
    for (int x = 0; x < first->w; x += 2) {
      auto px = [&](SDL_Surface* s) {
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b);
        return r + g + b;
      };
      if (std::abs(px(first) - px(second)) <= 3) continue;
      lantern::Vec2 p{float(x), lantern::kCanvasHeight - float(y)};
      bool in = false;
      for (auto& a : areas) in = in || a.Contains(p);
      (in ? inside : outside) += 1;
    }
  SDL_FreeSurface(first);
  EXPECT_GT(inside, 200) << "the lamps' light did not change";
  EXPECT_EQ(outside, 0);
}

}  // namespace
