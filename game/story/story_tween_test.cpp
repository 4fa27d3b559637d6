// Tweens of the story stage: timing, completion, kill, delays.
#include "game/story/story_tween.h"

#include <gtest/gtest.h>

namespace {

TEST(StoryTween, EachTweenStepsOncePerHostStepAndEndsOnTime) {
  TweenHost host;
  float a = 0, b = 0, c = 0;
  int done = 0;
  Tween ta = host.Start(0.4f, [&](float t) { a = t; });
  Tween tb = host.Start(
      1.2f, [&](float t) { b = t; }, StoryTween::Ease::Linear);
  tb->onComplete = [&] { ++done; };
  int frames = 0;
  while (tb->IsPlaying() && frames < 1000) {
    host.Step(1.0 / 60);
    ++frames;
    if (frames == 30)
      host.Start(
          1.2f, [&](float t) { c = t; }, StoryTween::Ease::Linear);
  }
  EXPECT_EQ(frames, 72);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(c, 42.0 / 72, 1e-4);
}

}  // namespace
