/*
 * Runs tweens through the real engine loop and checks what they leave on scene objects. Each test
 * starts from a reset engine with one object and one component, creates tweens through the
 * factories, steps frames of 1/60 s and then reads positions, colours, callback counts or logs.
 * Together they cover delays, easing, time scale, killing and completing, waiting, target
 * teardown, sequences and resets. Exact values are expected at the ends; halfway ones get a
 * tolerance, since frames fall only near the wanted time.
 */
#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"

namespace lantern {
namespace {

// Empty: it only gives the tests a component on which to start coroutines.
class Host : public Component {};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    Engine::Get().RunFrame();  // the first frame after a reset has no length
    obj = World::Get().base()->CreateRoot("Obj");
    host = obj->AddComponent<Host>();
  }
  // The engine is shared by the process, so tweens and objects must not reach the next test.
  void TearDown() override { Engine::Get().ResetForTest(); }
  // Runs frames covering `seconds` of game time (1/60 s each).
  void Run(double seconds) { Engine::Get().RunFrames(int(seconds * 60 + 0.5)); }
  Object* obj = nullptr;
  Host* host = nullptr;
};

TEST_F(TweenTest, MovesOnTheVirtualClockWithTheDefaultEaseAndADelay) {
  auto t = tween::LocalMove(obj, {100, 0, 0}, 1.0f);
  t->SetDelay(0.5f);
  Run(0.45);
  EXPECT_FLOAT_EQ(obj->transform.localPosition.x, 0);  // still in its delay
  // 0.45 + 0.55 is 1.0 s in all; less the 0.5 s delay, that is half of the one-second move.
  Run(0.55);
  // OutQuad at half way: 1 - 0.25 = 0.75.
  EXPECT_NEAR(obj->transform.localPosition.x, 75, 0.5);
  EXPECT_TRUE(t->IsPlaying());
  Run(0.55);
  EXPECT_FLOAT_EQ(obj->transform.localPosition.x, 100);
  EXPECT_TRUE(t->IsComplete());
  // With auto-kill left on, completing also ends the tween's active state, so the manager no
  // longer counts it.
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(TweenManager::Get().Count(), 0u);
}

TEST_F(TweenTest, EasesAndRealTime) {
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuart, 0.5f), 1 - 0.0625f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 1.5f), 1);
  // Scaled frames now have length 0, while the tween on real time still gets its full 0.6 s,
  // enough for its 0.5 s length.
  Clock::Get().timeScale = 0;
  auto scaled = tween::Scale(obj, 2.f, 0.5f);
  Object* other = World::Get().base()->CreateRoot("Other");
  auto real = tween::Scale(other, 2.f, 0.5f);
  real->SetUpdate(true);
  Run(0.6);
  EXPECT_FLOAT_EQ(obj->transform.localScale.x, 1);  // game time stands still
  EXPECT_FLOAT_EQ(other->transform.localScale.x, 2);
  EXPECT_TRUE(scaled->IsPlaying());
}

TEST_F(TweenTest, KillStopsWhereItIsCompleteAppliesTheEndAndCallsBack) {
  int killed_calls = 0, completed_calls = 0;
  auto a = tween::LocalMoveX(obj, 100, 1.0f);
  // This callback must not run: the tween is killed after 0.25 s, where linear easing has brought
  // it to about 25.
  a->SetEase(Ease::Linear).OnComplete([&] { ++killed_calls; });
  Object* other = World::Get().base()->CreateRoot("Other");
  auto b = tween::LocalMoveX(other, 100, 1.0f);
  b->OnComplete([&] { ++completed_calls; });
  Run(0.25);
  a->Kill();
  b->Complete();
  b->Complete();  // once only
  Run(0.5);
  EXPECT_NEAR(obj->transform.localPosition.x, 25, 1);
  EXPECT_EQ(killed_calls, 0);
  EXPECT_FLOAT_EQ(other->transform.localPosition.x, 100);
  EXPECT_EQ(completed_calls, 1);
  EXPECT_TRUE(a->IsDone());
  EXPECT_TRUE(b->IsDone());
}

TEST_F(TweenTest, WaitersResumeOnCompletionOrKill) {
  auto slow = tween::Scale(obj, 0.f, 10.f);
  auto quick = tween::Value(0, 1, 0.1f, nullptr);
  std::vector<std::string> log;
  // The coroutine takes its parameters by value, so its own pointer keeps the tween while it is
  // suspended. The lambda has a name because its captures must outlive the coroutines.
  auto waiter = [&](TweenPtr t, std::string name) -> Task {
    co_await t->Wait();
    log.push_back(name);
  };
  host->StartSequence(waiter(slow, "slow"));
  host->StartSequence(waiter(quick, "quick"));
  Run(0.2);
  EXPECT_EQ(log, std::vector<std::string>{"quick"});
  slow->Kill();
  // Kill only sets the finished flag; the waiter sees it when the next frame checks its condition.
  Engine::Get().RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"quick", "slow"}));
  // Waiting on a finished tween goes on at once.
  host->StartSequence(waiter(quick, "again"));
  // No frame is run in between, so the coroutine must have passed its co_await inside
  // StartSequence.
  EXPECT_EQ(log.back(), "again");
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsWithoutTouchingIt) {
  Image* img = obj->AddComponent<Image>();
  int calls = 0;
  auto fade = tween::Fade(img, 0.f, 1.f);
  fade->OnComplete([&] { ++calls; }).OnUpdate([&] { ++calls; });
  auto shake = tween::ShakePosition(obj, 1.f, 20.f);
  Run(0.1);
  EXPECT_GT(calls, 0);
  Destroy(obj);
  Engine::Get().RunFrame();  // destruction is flushed at the end of the frame
  // Taken only after the destruction is flushed, since the fade may still update during that
  // frame.
  int updates = calls;
  // Longer than both one-second tweens, so a fade still running would have updated and completed
  // by now.
  Run(1.5);  // under ASan a touch of the freed image would fail here
  EXPECT_EQ(calls, updates);
  EXPECT_FALSE(fade->IsActive());
  EXPECT_TRUE(fade->IsDone());
  EXPECT_FALSE(shake->IsActive());
  EXPECT_EQ(tween::Kill(nullptr), 0);
}

TEST_F(TweenTest, EndlessLoopCompletesToItsEndState) {
  Image* img = obj->AddComponent<Image>();
  auto pulse = tween::NewSequence();
  pulse->Append(tween::Fade(img, 0.f, 1.2f));
  pulse->Append(tween::Fade(img, 1.f, 1.2f));
  pulse->SetLoops(-1).SetTarget(img);
  // One cycle is 2.4 s, so 3.0 s is 0.6 s into the second, halfway through its first fade.
  Run(3.0);  // into the second cycle, fading out
  EXPECT_LT(img->color.a, 0.9f);
  EXPECT_TRUE(pulse->IsPlaying());
  bool done = false;
  auto wait = [&]() -> Task {  // named: the coroutine uses the lambda's captures
    co_await pulse->Wait();
    done = true;
  };
  host->StartSequence(wait());
  pulse->Complete();
  // Completing plays the current cycle to its end, where the second fade has brought alpha back to
  // 1. No frame is needed for that.
  EXPECT_FLOAT_EQ(img->color.a, 1);
  Engine::Get().RunFrame();
  EXPECT_TRUE(done);
  EXPECT_FALSE(pulse->IsActive());
}

TEST_F(TweenTest, SequenceRunsAppendsInsertsCallbacksAndLoops) {
  std::vector<std::string> log;
  auto seq = tween::NewSequence();
  auto move = tween::LocalMoveX(obj, 10, 0.5f);
  move->SetEase(Ease::Linear).OnComplete([&] { log.push_back("moved"); });
  // One cycle: "start" at 0, move and scale together from 0 to 0.5, "0.75" inside the interval,
  // "end" at 1.0. Neither the inserted callback nor the last one lengthens it, so the duration is
  // 1.0.
  seq->AppendCallback([&] { log.push_back("start"); });
  seq->Append(move);
  seq->Join(tween::Scale(obj, 2.f, 0.5f));
  seq->AppendInterval(0.5f);
  seq->InsertCallback(0.75f, [&] { log.push_back("0.75"); });
  seq->AppendCallback([&] { log.push_back("end"); });
  seq->SetLoops(2).OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(seq->Duration(), 1.0f);
  Run(0.25);
  EXPECT_NEAR(obj->transform.localPosition.x, 5, 0.5);
  // Now at 0.85 s: past the move's end and the inserted callback, but short of "end" at 1.0.
  Run(0.6);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "moved", "0.75"}));
  EXPECT_FLOAT_EQ(obj->transform.localScale.x, 2);
  Run(0.3);  // wrapped into the second cycle: the move restarts from its start value
  EXPECT_EQ(log, (std::vector<std::string>{"start", "moved", "0.75", "end", "start"}));
  // At 1.15 s the second cycle is 0.15 s old, which puts the linear move near 3.
  EXPECT_LT(obj->transform.localPosition.x, 5);
  Run(1.0);
  // Each of the two cycles logs four entries, and the sequence's own completion adds the ninth.
  EXPECT_EQ(log.size(), 9u);
  EXPECT_EQ(log.back(), "done");
  EXPECT_FLOAT_EQ(obj->transform.localPosition.x, 10);
}

TEST_F(TweenTest, KindsReachTheirEnds) {
  Object* ui = World::Get().base()->CreateRoot("UI");
  ui->rect.enabled = true;
  ui->rect.sizeDelta = {100, 100};
  ui->transform.localPosition = {0, 0, 0};  // pivot at the canvas centre (540, 960)
  tween::Move(ui, {640, 1000, 0}, 0.2f);
  tween::SizeDelta(ui, {300, 50}, 0.2f);
  Text* text = obj->AddComponent<Text>();
  auto typing = tween::TypeText(text, "<color=red>ab</color>cd", 0.4f);
  // Outside the 2..4 range, so the check below cannot pass unless the callback ran.
  float value = -1;
  tween::Value(2, 4, 0.2f, [&](float v) { value = v; });
  bool delayed = false;
  tween::Delay(0.3f, [&] { delayed = true; });
  Object* shaken = World::Get().base()->CreateRoot("Shaken");
  shaken->transform.localPosition = {5, 5, 0};
  tween::ShakePosition(shaken, 0.3f, 30.f);
  tween::ShakeRotation(shaken, 0.3f, 2.f);
  // Stops halfway through the 0.4 s typing and before the 0.3 s delay is up.
  Run(0.2);
  EXPECT_EQ(text->text, "<color=red>ab</color>cd");
  EXPECT_EQ(text->PlainText(), "ab");  // half typed; tags are never typed
  EXPECT_FALSE(delayed);
  // 0.5 s in all, past the longest of these tweens, so each must now show its end state.
  Run(0.3);
  EXPECT_NEAR(CanvasPivot(ui).x, 640, 0.01);
  EXPECT_NEAR(CanvasPivot(ui).y, 1000, 0.01);
  EXPECT_EQ(ui->rect.sizeDelta, Vec2(300, 50));
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_TRUE(delayed);
  EXPECT_EQ(text->PlainText(), "abcd");
  EXPECT_TRUE(typing->IsComplete());
  EXPECT_EQ(shaken->transform.localPosition, Vec3(5, 5, 0));  // back at rest
  EXPECT_FLOAT_EQ(shaken->transform.localRotation, 0);
}

TEST_F(TweenTest, KillByTargetAndResetDropsLeftovers) {
  int calls = 0;
  tween::Scale(obj, 3.f, 1.f);
  tween::LocalMoveX(obj, 9, 1.f)->OnComplete([&] { ++calls; });
  // Both tweens are counted, but only one has a callback, hence the single call. The end state is
  // applied within the call, before another frame runs.
  EXPECT_EQ(tween::Complete(obj), 2);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(obj->transform.localScale.x, 3);
  // A leftover of a world that a reset removed never runs again.
  auto leftover = tween::Delay(0.1f, [&] { ++calls; });
  Engine::Get().ResetForTest();
  Engine::Get().RunFrame();
  Object* fresh = World::Get().base()->CreateRoot("Fresh");
  tween::Scale(fresh, 2.f, 0.1f);
  // Long enough for the 0.1 s delay to have fired had it survived the reset, and for the new tween
  // to finish, which shows that the manager still works.
  Run(0.3);
  EXPECT_EQ(calls, 1);
  // The test's own pointer keeps the tween readable after the manager has let go of it.
  EXPECT_FALSE(leftover->IsActive());
  EXPECT_FLOAT_EQ(fresh->transform.localScale.x, 2);
}

}  // namespace
}  // namespace lantern
