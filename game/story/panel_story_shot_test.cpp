// Screenshots of the story stage: a line with a speaker and a head, a
// choice, and a screen text, drawn offscreen and checked where the layout
// puts them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/loop/engine.h"
#include "engine/render/offscreen.h"
#include "engine/render/sprite_source.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "game/base/system_data.h"
#include "game/story/panel_story.h"
#include "game/story/story_test_fixture.h"

namespace {

using lantern::Engine;
using lantern::World;
using namespace story_test;

// Solid pictures: the head is pure green, the background a dim blue, the
// buttons plum.
std::optional<lantern::SpritePixels> Solid(const std::string& name) {
  uint8_t r = 0, g = 0, b = 0;
  if (name == "role3_0h")
    g = 255;
  else if (name == "scene_07")
    r = 20, g = 40, b = 90;
  else if (name == "btn_base")
    r = 0x5b, g = 0x3b, b = 0x5e;
  else
    return std::nullopt;
  lantern::SpritePixels px{4, 4, {}};
  for (int i = 0; i < 16; ++i) px.rgba.insert(px.rgba.end(), {r, g, b, 255});
  return px;
}

class StageShotTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    lantern::ForgetSprites();
    lantern::SpriteSource = Solid;
    World::Get().SetSceneSource(ReadSourceScene);
    ASSERT_TRUE(World::Get().LoadSceneNow("Story"));
    panel = World::Get().FindObject("StoryCanvas/PanelStory")->GetComponent<PanelStory>();
    ASSERT_TRUE(panel);
    panel->StartSequence(panel->IE_ChangeBg(std::make_shared<StoryPicture>("scene_07")), "bg");
    Engine::Get().RunFrames(60);
  }
  void TearDown() override {
    lantern::SpriteSource = nullptr;
    lantern::ForgetSprites();
    lantern::CloseOffscreen();
    StoryTest::TearDown();
  }
  // Draws the frame; kept as a PNG in LANTERN_SHOT_DIR when that is set.
  void Shoot(const std::string& name) {
    ASSERT_TRUE(canvas.ok());
    SDL_Surface* s = canvas.Render();
    ASSERT_TRUE(s);
    if (const char* dir = std::getenv("LANTERN_SHOT_DIR"))
      lantern::SavePng(s, std::string(dir) + "/" + name, nullptr);
  }
  // An object's rectangle in surface pixels (y from the top).
  static SDL_Rect Area(const std::string& path) {
    lantern::Rect r = lantern::CanvasRect(World::Get().FindObject(path));
    return {int(r.x), int(lantern::kCanvasHeight - r.y - r.h), int(r.w), int(r.h)};
  }
  SDL_Color At(const std::string& path, float fx, float fy) {
    SDL_Rect a = Area(path);
    return canvas.Pixel(a.x + int(a.w * fx), a.y + int(a.h * fy));
  }
  // Pixels of the area that are light (text is white on the dark boxes).
  int Light(SDL_Rect a) {
    int n = 0;
    for (int y = a.y; y < a.y + a.h; y += 2)
      for (int x = a.x; x < a.x + a.w; x += 2) {
        SDL_Color p = canvas.Pixel(x, y);
        n += p.r > 180 && p.g > 180 && p.b > 180;
      }
    return n;
  }
  static void Near(SDL_Color c, int r, int g, int b, const char* what) {
    EXPECT_NEAR(c.r, r, 12) << what;
    EXPECT_NEAR(c.g, g, 12) << what;
    EXPECT_NEAR(c.b, b, 12) << what;
  }

  PanelStory* panel = nullptr;
  lantern::OffscreenCanvas canvas;
};

const std::string P = "StoryCanvas/PanelStory/";

TEST_F(StageShotTest, ALineShowsItsSpeakerHeadAndTextInTheTalkBox) {
  panel->SetTalker("Gil", std::make_shared<StoryPicture>("role3_0h"));
  panel->StartSequence(panel->IE_Talk("Where am I? This is not my house."), "talk");
  Engine::Get().RunFrames(400);
  Shoot("story_line.png");
  Near(At(P + "GroupTalk/Head", 0.5f, 0.5f), 0, 255, 0, "the head picture");
  Near(At(P + "GroupTalk", 0.98f, 0.1f), 0x1c, 0x14, 0x26, "the talk box");
  Near(At(P + "Background", 0.5f, 0.2f), 20, 40, 90, "the background above the box");
  EXPECT_GT(Light(Area(P + "GroupTalk/TalkSrc")), 200) << "the line";
  EXPECT_GT(Light(Area(P + "GroupTalk/ObjName")), 30) << "the speaker's name";
  // Nothing of the line above the talk box (the name plate sits on its left).
  SDL_Rect box = Area(P + "GroupTalk");
  EXPECT_EQ(Light({box.x + box.w / 2, box.y - 120, box.w / 2, 100}), 0);
}

TEST_F(StageShotTest, AChoiceShowsItsButtonsAboveTheQuestion) {
  panel->GroupTalk->alpha = 1;  // an earlier line showed the talk box
  for (int i = 0; i < 2; ++i) panel->SetChoseText(i, i ? "Coffee" : "Tea", 10 + i, nullptr);
  panel->StartSequence(panel->IE_Chose(ChoseRow(1, "Tea or coffee?", {8, 9})), "chose");
  Engine::Get().RunFrames(200);
  Shoot("story_choice.png");
  for (int i = 0; i < 2; ++i) {
    std::string btn = P + "Choices/Chose" + std::to_string(i) + "/Btn";
    Near(At(btn, 0.03f, 0.5f), 0x5b, 0x3b, 0x5e, "a choice button");
    EXPECT_GT(Light(Area(btn)), 50) << "its text";
  }
  Near(At(P + "Choices/Chose2/Btn", 0.03f, 0.5f), 20, 40, 90, "no third button");
  EXPECT_GT(Light(Area(P + "GroupTalk/TalkSrc")), 100) << "the question";
  EXPECT_FALSE(panel->btnSkip->interactable);
}

TEST_F(StageShotTest, AScreenTextIsRevealedOverTheScene) {
  panel->StartSequence(
      panel->IE_ScreenText("Snow fell all night.\nNobody came.\nThe lamp burned low.\nThe cats slept.\n"
                           "At dawn, a knock."),
      "text");
  Engine::Get().RunFrames(15);
  Shoot("story_screen_text_half.png");
  SDL_Rect text = Area(P + "GroupScreenText/RectMaskScreen/RectScreenText");
  int early = Light(text);
  Engine::Get().RunFrames(300);
  Shoot("story_screen_text.png");
  int full = Light(text);
  EXPECT_GT(full, 200);
  EXPECT_LT(early, full);  // the mask grows downwards over the passage
  EXPECT_EQ(Light({0, text.y + text.h + 20, 1080, 300}), 0) << "nothing below the passage";
}

}  // namespace
