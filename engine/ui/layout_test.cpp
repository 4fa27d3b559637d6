/*
 * Checks CanvasRect on nested rects: a full canvas, a stretched child with an inset and a box
 * anchored inside that, then the box again with its parent scaled.
 */
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"

namespace lantern {
namespace {

TEST(Layout, AnchorsPivotPositionAndParentScale) {
  Engine::Get().ResetForTest();
  Object* canvas = World::Get().base()->CreateRoot("Canvas");
  canvas->rect = {true, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}};
  Object* full = canvas->CreateChild("Full");
  full->rect = {true, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -80}};  // 40 px inset
  Rect r = CanvasRect(full);
  EXPECT_FLOAT_EQ(r.x, 40);
  EXPECT_FLOAT_EQ(r.w, 1000);
  Object* box = full->CreateChild("Box");
  box->rect = {true, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 100}};
  box->transform.localPosition = {0, 60, 0};
  r = CanvasRect(box);
  // The parent spans 40 to 1040, so the anchor lies at 540, and half the box's width of 200 to its
  // left gives 440.
  EXPECT_FLOAT_EQ(r.x, 440);
  EXPECT_FLOAT_EQ(r.y, 100);
  // A parent scaled about its pivot (the screen centre) takes its children along.
  full->transform.localScale = {0.5f, 0.5f, 1};
  r = CanvasRect(box);
  EXPECT_FLOAT_EQ(r.w, 100);
  EXPECT_FLOAT_EQ(r.x, 540 - 50);
  EXPECT_FLOAT_EQ(r.y, 960 - (960 - 100) * 0.5f);
  Engine::Get().ResetForTest();
}

}  // namespace
}  // namespace lantern
