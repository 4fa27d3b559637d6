// Screenshot tests: a scene built from a document is drawn offscreen and
// its pixels are checked where a player would look.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/json/value.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/render/offscreen.h"
#include "engine/render/sprite_source.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace lantern {
namespace {

// Canvas centre (540, 960). Upper part: a dark blue backdrop; a picture, an
// English text with a red word, a Chinese text, a button with a label, a
// popup over the lower half of the button, a half-faded group, a mask, a
// gradient text; lower part: one world sprite on black.
const char* kScene = R"({"name": "Shot", "objects": [
 {"name": "Canvas", "rect": {"anchorMin": [0,0], "anchorMax": [0,0], "pivot": [0,0], "size": [1080,1920]},
  "children": [
   {"name": "Bg", "rect": {"anchorMin": [0,0.3], "anchorMax": [1,1], "size": [0,0]},
    "components": [{"type": "Image", "color": [0.1,0.1,0.3,1]}]},
   {"name": "Pic", "pos": [-300,700], "rect": {"size": [200,200]},
    "components": [{"type": "Image", "sprite": "checker"}]},
   {"name": "Frame", "pos": [400,860], "rect": {"size": [120,60]},
    "components": [{"type": "Image", "sprite": "frame9", "border": 3}]},
   {"name": "Shade", "pos": [-480,700], "rect": {"size": [80,80]},
    "components": [{"type": "Graphic", "color": [0,0,0,0.5]}]},
   {"name": "Missing", "pos": [300,700], "rect": {"size": [200,200]},
    "components": [{"type": "Image", "sprite": "nope", "color": [1,1,0,1]}]},
   {"name": "TxtEn", "pos": [0,500], "rect": {"size": [1000,120]},
    "components": [{"type": "Text", "text": "Hello <color=#ff0000>RED</color> world", "fontSize": 80}]},
   {"name": "TxtZh", "pos": [0,350], "rect": {"size": [1000,120]},
    "components": [{"type": "Text", "text": "你好，世界", "fontSize": 80, "color": [0,1,0,1]}]},
   {"name": "Btn", "pos": [0,-200], "rect": {"size": [400,120]},
    "components": [{"type": "Image", "color": [0,0.8,0,1]}, {"type": "Button"}],
    "children": [{"name": "Label", "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "size": [0,0]},
                  "components": [{"type": "Text", "text": "OK", "fontSize": 60, "color": [0,0,0,1]}]}]},
   {"name": "Faded", "pos": [-300,100], "rect": {"size": [200,200]},
    "components": [{"type": "CanvasGroup", "alpha": 0.5}],
    "children": [{"name": "Red", "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "size": [0,0]},
                  "components": [{"type": "Image", "color": [1,0,0,1]}]}]},
   {"name": "Mask", "pos": [300,100], "rect": {"size": [100,100]}, "components": [{"type": "RectMask"}],
    "children": [{"name": "Big", "rect": {"size": [300,300]}, "components": [{"type": "Image", "color": [1,1,0,1]}]}]},
   {"name": "TxtGrad", "pos": [0,-20], "rect": {"size": [1000,160]},
    "components": [{"type": "Text", "text": "██████", "fontSize": 120},
                   {"type": "TextGradient", "top": [1,0,0,1], "bottom": [0,0,1,1]}]},
   {"name": "Popup", "pos": [0,-350], "rect": {"size": [700,300]},
    "components": [{"type": "Image", "color": [1,1,1,1]}],
    "children": [{"name": "Tip", "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "size": [0,0]},
                  "components": [{"type": "Text", "text": "A popup tip", "fontSize": 50, "color": [0,0,0,1],
                                  "alignment": 7}]}]}
  ]},
 {"name": "Crate", "pos": [0,-7], "components": [{"type": "SpriteRenderer", "color": [1,0.5,0,1]}]}
]})";

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    ForgetSprites();
    SpriteSource = [](const std::string& name) -> std::optional<SpritePixels> {
      if (name == "frame9") {
        // 9 × 9: red 3-pixel corners, green edges, a blue middle.
        SpritePixels px{9, 9, {}};
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 9; ++x) {
            int edges = (x < 3 || x >= 6) + (y < 3 || y >= 6);
            px.rgba.insert(px.rgba.end(), {uint8_t(edges == 2 ? 255 : 0), uint8_t(edges == 1 ? 255 : 0),
                                           uint8_t(edges == 0 ? 255 : 0), 255});
          }
        return px;
      }
      if (name != "checker") return std::nullopt;
      SpritePixels px{2, 2, {}};
      for (int i = 0; i < 4; ++i) px.rgba.insert(px.rgba.end(), {255, 0, 255, 255});
      return px;
    };
    World::Get().SetSceneSource([](const std::string&) { return json::Parse(kScene).value; });
    ASSERT_TRUE(World::Get().LoadSceneNow("Shot"));
    Engine::Get().RunFrame();
  }
  void TearDown() override {
    SpriteSource = nullptr;
    ForgetSprites();
    Engine::Get().ResetForTest();
  }
  // The canvas rect of an object in surface pixels (y from the top).
  static SDL_Rect Area(const char* path) {
    Rect r = CanvasRect(World::Get().FindObject(path));
    return {int(r.x), int(kCanvasHeight - r.y - r.h), int(r.w), int(r.h)};
  }
  static SDL_Color At(OffscreenCanvas& c, const char* path, float fx = 0.5f, float fy = 0.5f) {
    SDL_Rect a = Area(path);
    return c.Pixel(a.x + int(a.w * fx), a.y + int(a.h * fy));
  }
  // Pixels of the area that `pick` picks.
  template <class Pick>
  static int Count(OffscreenCanvas& c, SDL_Rect a, Pick pick) {
    int n = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x) n += bool(pick(c.Pixel(x, y)));
    return n;
  }
  // Pixels of the area whose colour differs from `bg` by more than a little.
  static int Differing(OffscreenCanvas& c, SDL_Rect a, SDL_Color bg) {
    return Count(c, a, [&](SDL_Color p) {
      return std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 30;
    });
  }
  static void ExpectColor(SDL_Color got, int r, int g, int b, const char* what) {
    EXPECT_NEAR(got.r, r, 3) << what;
    EXPECT_NEAR(got.g, g, 3) << what;
    EXPECT_NEAR(got.b, b, 3) << what;
  }
};

TEST_F(RenderTest, DrawsWhatThePlayerSees) {
  LogCapture log;
  OffscreenCanvas canvas;
  ASSERT_TRUE(canvas.ok());
  ASSERT_TRUE(canvas.Render());
  canvas.Render();
  const SDL_Color bg{26, 26, 77, 255};
  ExpectColor(canvas.Pixel(20, 20), bg.r, bg.g, bg.b, "backdrop");
  ExpectColor(At(canvas, "Canvas/Pic"), 255, 0, 255, "sprite");
  // A graphic that is no picture is a rectangle in its colour.
  ExpectColor(At(canvas, "Canvas/Shade"), bg.r / 2, bg.g / 2, bg.b / 2, "plain graphic");
  // A missing sprite is its colour's rectangle, with one warning.
  ExpectColor(At(canvas, "Canvas/Missing"), 255, 255, 0, "missing sprite");
  int warnings = 0;
  for (auto& l : log.Lines()) warnings += l.text == "Sprite not found: nope";
  EXPECT_EQ(warnings, 1);

  // A sliced picture keeps its corners at their size and stretches the rest.
  SDL_Rect f = Area("Canvas/Frame");
  ExpectColor(canvas.Pixel(f.x + 1, f.y + 1), 255, 0, 0, "sliced corner");
  ExpectColor(canvas.Pixel(f.x + f.w - 2, f.y + f.h - 2), 255, 0, 0, "sliced far corner");
  ExpectColor(canvas.Pixel(f.x + 5, f.y + 1), 0, 255, 0, "sliced top edge, just past the corner");
  ExpectColor(canvas.Pixel(f.x + 1, f.y + f.h / 2), 0, 255, 0, "sliced left edge");
  ExpectColor(canvas.Pixel(f.x + f.w / 2, f.y + f.h / 2), 0, 0, 255, "sliced middle");

  // Texts put pixels inside their rectangles, in their colours.
  SDL_Rect en = Area("Canvas/TxtEn"), zh = Area("Canvas/TxtZh");
  EXPECT_GT(Differing(canvas, en, bg), 1000);
  EXPECT_GT(Differing(canvas, zh, bg), 1000);
  int red = Count(canvas, en, [](SDL_Color p) { return p.r > 200 && p.g < 60 && p.b < 100; });
  int green = Count(canvas, zh, [](SDL_Color p) { return p.g > 200; });
  EXPECT_GT(red, 200) << "the colour tag";
  EXPECT_GT(green, 1000) << "the Chinese glyphs";
  // Nothing of the texts spills far outside: above the English line is backdrop.
  EXPECT_EQ(Differing(canvas, {en.x, en.y - 40, en.w, 30}, bg), 0);

  // The button's colour inside its rect, its label on top, the popup over its lower half.
  ExpectColor(At(canvas, "Canvas/Btn", 0.1f, 0.2f), 0, 204, 0, "button");
  SDL_Rect btn = Area("Canvas/Btn");
  EXPECT_GT(Differing(canvas, {btn.x, btn.y, btn.w, btn.h / 2}, {0, 204, 0, 255}), 100) << "label";
  ExpectColor(At(canvas, "Canvas/Btn", 0.1f, 0.9f), 255, 255, 255, "popup above the button");
  ExpectColor(At(canvas, "Canvas/Popup", 0.05f, 0.5f), 255, 255, 255, "popup");
  EXPECT_GT(Differing(canvas, Area("Canvas/Popup"), {255, 255, 255, 255}), 300) << "popup text";

  // Half alpha blends red over the backdrop; the mask cuts its child.
  SDL_Color faded = At(canvas, "Canvas/Faded");
  EXPECT_NEAR(faded.r, (255 + bg.r) / 2, 4);
  EXPECT_NEAR(faded.b, bg.b / 2, 4);
  ExpectColor(At(canvas, "Canvas/Mask"), 255, 255, 0, "inside the mask");
  ExpectColor(At(canvas, "Canvas/Mask/Big", 0.1f, 0.1f), bg.r, bg.g, bg.b, "outside the mask");

  // The gradient runs from red at the top to blue at the bottom.
  SDL_Rect g = Area("Canvas/TxtGrad");
  long top_r = 0, top_b = 0, bot_r = 0, bot_b = 0;
  for (int y = g.y; y < g.y + g.h; ++y)
    for (int x = g.x; x < g.x + g.w; ++x) {
      SDL_Color p = canvas.Pixel(x, y);
      (y < g.y + g.h / 2 ? top_r : bot_r) += p.r;
      (y < g.y + g.h / 2 ? top_b : bot_b) += p.b;
    }
  EXPECT_GT(top_r, top_b);
  EXPECT_GT(bot_b, bot_r);

  // The world sprite: 100 px a unit around its world position on black.
  SDL_Color crate = canvas.Pixel(540, 1920 - 260);
  ExpectColor(crate, 255, 128, 0, "world sprite");
  if (const char* keep = std::getenv("LANTERN_KEEP_SHOT")) SavePng(canvas.Render(), keep, nullptr);
  ExpectColor(canvas.Pixel(540, 1920 - 260 + 70), 0, 0, 0, "outside the world sprite");
}

TEST_F(RenderTest, ScreenshotIsAPng) {
  auto file =
      std::filesystem::temp_directory_path() / ("lantern_shot_" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(SaveScreenshot(file.string(), &error)) << error;
  SDL_Surface* s = IMG_Load(file.string().c_str());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 1080);
  EXPECT_EQ(s->h, 1920);
  SDL_FreeSurface(s);
  std::filesystem::remove(file);
  EXPECT_FALSE(SaveScreenshot("/nonexistent-dir/x.png", &error));
  EXPECT_FALSE(error.empty());
  CloseOffscreen();
}

// A hidden object, an alpha group at 0 and an empty mask draw nothing.
TEST_F(RenderTest, HiddenThingsDrawNothing) {
  World::Get().FindObject("Canvas/Popup")->SetActive(false);
  World::Get().FindObject("Canvas/Mask")->rect.sizeDelta = {100, 0};
  auto* group = World::Get().FindObject("Canvas/Faded")->GetComponent<CanvasGroup>();
  ASSERT_TRUE(group);
  group->alpha = 0;
  OffscreenCanvas canvas;
  canvas.Render();
  ExpectColor(At(canvas, "Canvas/Btn", 0.1f, 0.9f), 0, 204, 0, "button once the popup is hidden");
  ExpectColor(At(canvas, "Canvas/Mask/Big"), 26, 26, 77, "an empty mask shows nothing");
  ExpectColor(At(canvas, "Canvas/Faded"), 26, 26, 77, "a group at alpha 0");
}

// Texts draw their runs cut to the visible characters (typed reveal), and
// an outline draws in its colour around the glyphs.
TEST_F(RenderTest, TextsRevealAndOutline) {
  World& w = World::Get();
  auto* zh = w.FindObject("Canvas/TxtZh")->GetComponent<Text>();
  zh->visibleCharacters = 0;
  Object* en = w.FindObject("Canvas/TxtEn");
  auto* outline = en->AddComponent<Outline>();
  outline->effectColor = {1, 0, 1, 1};
  outline->effectDistance = {4, -4};
  OffscreenCanvas canvas;
  canvas.Render();
  const SDL_Color bg{26, 26, 77, 255};
  EXPECT_EQ(Differing(canvas, Area("Canvas/TxtZh"), bg), 0) << "nothing revealed yet";
  auto magenta = [&](SDL_Rect a) {
    return Count(canvas, a, [](SDL_Color p) { return p.r > 200 && p.g < 60 && p.b > 200; });
  };
  EXPECT_GT(magenta(Area("Canvas/TxtEn")), 300) << "the outline";
  zh->visibleCharacters = 2;
  outline->SetEnabled(false);
  canvas.Render();
  SDL_Rect z = Area("Canvas/TxtZh");
  int left = Differing(canvas, {z.x, z.y, z.w / 2, z.h}, bg);
  EXPECT_GT(left, 500) << "two characters shown";
  EXPECT_EQ(magenta(Area("Canvas/TxtEn")), 0) << "no outline once it is off";
  // Centred: two of five characters stay near the middle, the right edge is empty.
  EXPECT_EQ(Differing(canvas, {z.x + z.w * 3 / 4, z.y, z.w / 4, z.h}, bg), 0);
}

// Characters a player can type that the main face lacks (emoji, symbols)
// are drawn from a fallback face, not as the box of a missing glyph.
TEST_F(RenderTest, CharactersTheMainFaceLacksAreStillDrawn) {
  auto* en = World::Get().FindObject("Canvas/TxtEn")->GetComponent<Text>();
  OffscreenCanvas canvas;
  auto draw = [&](const std::string& s) {
    en->text = s;
    canvas.Render();
    std::vector<SDL_Color> px;
    SDL_Rect a = Area("Canvas/TxtEn");
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x) px.push_back(canvas.Pixel(x, y));
    return px;
  };
  auto box = draw("\U0010FFFD");  // no face has it: the missing-glyph box
  for (const char* typed : {"\U0001F600", "\U0001F431", "\u2615", "\u265E", "\u2764"}) {
    auto got = draw(typed);
    int differ = 0;
    for (size_t i = 0; i < got.size(); ++i)
      differ +=
          std::abs(got[i].r - box[i].r) + std::abs(got[i].g - box[i].g) + std::abs(got[i].b - box[i].b) > 60;
    EXPECT_GT(differ, 100) << typed << " is drawn as the box";
  }
}

// A turned picture turns about its pivot: the flat, wide button stands
// upright after a quarter turn.
TEST_F(RenderTest, TurnedPicturesTurnAboutTheirPivot) {
  World::Get().FindObject("Canvas/Popup")->SetActive(false);
  World::Get().FindObject("Canvas/Btn/Label")->SetActive(false);
  World::Get().FindObject("Canvas/Btn")->transform.localRotation = 90;
  OffscreenCanvas canvas;
  canvas.Render();
  // The button (400 x 120 at canvas centre (540, 760)) now spans y 560..960.
  ExpectColor(canvas.Pixel(540, 1920 - 600), 0, 204, 0, "below the flat button");
  ExpectColor(canvas.Pixel(700, 1920 - 760), 26, 26, 77, "beside the upright button");
}

}  // namespace
}  // namespace lantern

namespace lantern {
namespace {

// Content can hold any numbers: huge or empty sizes, zero scales, odd
// colours and font sizes draw what they can and never crash.
TEST_F(RenderTest, ExtremeValuesDrawWithoutHarm) {
  World& w = World::Get();
  w.FindObject("Canvas/TxtEn")->rect.sizeDelta = {1e30f, 1e30f};
  w.FindObject("Canvas/TxtZh")->transform.localScale = {0, 0, 1};
  w.FindObject("Canvas/Mask")->rect.sizeDelta = {-50, 1e9f};
  w.FindObject("Canvas/Pic")->transform.localPosition = {-1e20f, 1e20f, 0};
  auto* t = w.FindObject("Canvas/Popup/Tip")->GetComponent<Text>();
  t->fontSize = 100000;
  t->text = std::string(5000, 'x') + "\n\n\n" + std::string(3000, '\n');
  w.FindObject("Canvas/TxtGrad")->GetComponent<TextGradient>()->top = {7, -3, 1e9f, -1};
  w.FindObject("Canvas/Btn")->GetComponent<Image>()->color = {-1, 2, 0.5f, 9};
  OffscreenCanvas canvas;
  ASSERT_TRUE(canvas.Render());
  ExpectColor(canvas.Pixel(20, 20), 26, 26, 77, "backdrop");
}

}  // namespace
}  // namespace lantern
