#include "engine/sequence/task.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"

namespace lantern {
namespace {

class Host : public Component {};

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    obj = World::Get().base()->CreateRoot("Host");
    host = obj->AddComponent<Host>();
  }
  void TearDown() override { Engine::Get().ResetForTest(); }
  Object* obj = nullptr;
  Host* host = nullptr;
};

Task Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await NextFrame();
  log.push_back("frame");
  co_await WaitSeconds(1.0);
  log.push_back("second");
  co_await EndOfFrame();
  log.push_back("end");
}

TEST_F(SequenceTest, RunsToFirstWaitAtOnceThenByFramesAndSeconds) {
  std::vector<std::string> log;
  auto h = host->StartSequence(Steps(log), "steps");
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  Engine::Get().RunFrame();
  EXPECT_EQ(log.back(), "frame");
  Engine::Get().RunFrames(30);  // half a second
  EXPECT_EQ(log.back(), "frame");
  Engine::Get().RunFrames(40);
  EXPECT_EQ(log.back(), "end");
  EXPECT_FALSE(h.running());
}

Task Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}

TEST_F(SequenceTest, DestroyingOrDeactivatingTheOwnerEndsItsSequences) {
  int ticks = 0;
  auto h = host->StartSequence(Forever(ticks));
  Engine::Get().RunFrames(3);
  EXPECT_EQ(ticks, 4);
  obj->SetActive(false);
  EXPECT_FALSE(h.running());
  Engine::Get().RunFrames(3);
  EXPECT_EQ(ticks, 4);

  obj->SetActive(true);
  auto h2 = host->StartSequence(Forever(ticks));
  Destroy(obj);
  Engine::Get().RunFrames(3);  // the flush at the end of the first frame ends it
  EXPECT_FALSE(h2.running());
  EXPECT_EQ(ticks, 6);
  // An inactive owner starts nothing.
  Object* off = World::Get().base()->CreateRoot("Off");
  off->SetActive(false);
  EXPECT_TRUE(off->AddComponent<Host>()->StartSequence(Forever(ticks)).empty());
}

Task Thrower(bool& after) {
  co_await NextFrame();
  throw std::runtime_error("boom");
  after = true;
}

Task Parent(bool& child_after, bool& caught) {
  try {
    co_await Thrower(child_after);
  } catch (const std::runtime_error&) {
    caught = true;
  }
}

Task Waiter(SequenceHandle h, bool& released) {
  co_await WaitSequence(h);
  released = true;
}

TEST_F(SequenceTest, ExceptionEndsTheSequenceLogsAndReleasesWaiters) {
  LogCapture cap;
  bool after = false, released = false;
  auto failing = host->StartSequence(Thrower(after), "IE_Fail");
  host->StartSequence(Waiter(failing, released));
  Engine::Get().RunFrames(2);
  EXPECT_FALSE(after);
  EXPECT_TRUE(failing.failed());
  EXPECT_TRUE(released);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Sequence 'IE_Fail' ended with an error: boom"));

  // A task awaiting another inline can catch what it throws.
  bool caught = false;
  auto ok = host->StartSequence(Parent(after, caught));
  Engine::Get().RunFrames(2);
  EXPECT_TRUE(caught);
  EXPECT_FALSE(ok.failed());
}

Task Quick(int& n) {
  ++n;
  co_return;
}

Task ManyQuick(int& n) {
  for (int i = 0; i < 100000; ++i) co_await Quick(n);
}

TEST_F(SequenceTest, LongLoopsOfTasksThatFinishAtOnceDoNotGrowTheStack) {
  int n = 0;
  host->StartSequence(ManyQuick(n));
  EXPECT_EQ(n, 100000);
}

Task WaitFlag(bool& flag, int& resumed) {
  co_await WaitUntil([&] { return flag; });
  ++resumed;
}

TEST_F(SequenceTest, ConditionsAreTestedOncePerFrameFromTheNextFrame) {
  bool flag = true;
  int resumed = 0;
  host->StartSequence(WaitFlag(flag, resumed));
  EXPECT_EQ(resumed, 0);
  Engine::Get().RunFrame();
  EXPECT_EQ(resumed, 1);
}

Task SelfStop(Host* h, int& after) {
  co_await NextFrame();
  h->StopAllSequences();
  ++after;  // the rest of this step still runs; the sequence ends at its next wait
  co_await NextFrame();
  ++after;
}

TEST_F(SequenceTest, StoppingFromInsideIsDeferredToTheNextWait) {
  int after = 0;
  auto h = host->StartSequence(SelfStop(host, after));
  Engine::Get().RunFrames(3);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, RealSecondsIgnoreTheTimeScale) {
  Clock::Get().timeScale = 0;
  bool done = false;
  auto t = [](bool& d) -> Task {
    co_await WaitRealSeconds(0.5);
    d = true;
  };
  host->StartSequence(t(done));
  Engine::Get().RunFrames(40);
  EXPECT_TRUE(done);
  Clock::Get().timeScale = 1;
}

// Starts a sequence from its first Update that notes the frames it runs in.
class UpdateStarter : public Component {
 public:
  long started = 0, after_next = 0, after_until = 0;
  void Update() override {
    if (started) return;
    started = Engine::Get().frame();
    StartSequence([](UpdateStarter* self) -> Task {
      co_await NextFrame();
      self->after_next = Engine::Get().frame();
    }(this));
    StartSequence([](UpdateStarter* self) -> Task {
      co_await WaitUntil([] { return true; });
      self->after_until = Engine::Get().frame();
    }(this));
  }
};

TEST_F(SequenceTest, NextFrameAndConditionsStartedInAnUpdateResumeInALaterFrame) {
  auto* s = obj->AddComponent<UpdateStarter>();
  Engine::Get().RunFrames(3);
  ASSERT_GT(s->started, 0);
  EXPECT_EQ(s->after_next, s->started + 1);
  EXPECT_EQ(s->after_until, s->started + 1);
}

// The order the header documents: updates, then the sequences whose wait is
// over in the order they were started (one released by another's end goes on
// right after that one's step), then late and render hooks, then sequences
// waiting for the end of the frame.
class Logger : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (log) log->push_back("update");
  }
};

TEST_F(SequenceTest, ResumptionOrderWithinAFrame) {
  std::vector<std::string> log;
  obj->AddComponent<Logger>()->log = &log;
  auto step = [](std::vector<std::string>& log, std::string name) -> Task {
    co_await NextFrame();
    log.push_back(name);
  };
  auto end = [](std::vector<std::string>& log) -> Task {
    co_await NextFrame();
    co_await EndOfFrame();
    log.push_back("end of frame");
  };
  host->StartSequence(step(log, "a"));
  auto b = host->StartSequence(step(log, "b"));
  host->StartSequence([](std::vector<std::string>& log, SequenceHandle b) -> Task {
    co_await WaitSequence(b);
    log.push_back("after b");
  }(log, b));
  host->StartSequence(end(log));
  host->StartSequence(step(log, "c"));
  auto late = Engine::Get().AddHook(Phase::Late, [&] { log.push_back("late"); });
  auto render = Engine::Get().AddHook(Phase::Render, [&] { log.push_back("render"); });
  Engine::Get().RunFrame();
  EXPECT_EQ(log,
            (std::vector<std::string>{"update", "a", "b", "after b", "c", "late", "render", "end of frame"}));
}

// A sequence waiting on a condition that captures references to an object
// and a component, ended each way a wait can end. g++ 12 destroys a lambda
// written inside the co_await twice; references that held counts were then
// released twice and freed their target's bookkeeping early.
Task WaitOnRefs(Ref<Object> o, Ref<Host> c, bool& after) {
  co_await WaitUntil([o, c] { return !o || !c; });
  after = true;
}

TEST_F(SequenceTest, ReferencesCapturedInAWaitConditionSurviveEveryEnd) {
  enum class End { ConditionHolds, OwnerDestroyed, WorldReset };
  for (End end : {End::ConditionHolds, End::OwnerDestroyed, End::WorldReset}) {
    SCOPED_TRACE(int(end));
    Engine::Get().ResetForTest();
    Object* target = World::Get().base()->CreateRoot("Target");
    Host* part = target->AddComponent<Host>();
    Object* owner = World::Get().base()->CreateRoot("Owner");
    bool after = false;
    auto h = owner->AddComponent<Host>()->StartSequence(WaitOnRefs(target, part, after));
    Engine::Get().RunFrames(2);
    ASSERT_TRUE(h.running());
    Ref<Object> watch(target);
    switch (end) {
      case End::ConditionHolds: Destroy(target); break;
      case End::OwnerDestroyed: Destroy(owner); break;
      case End::WorldReset: Engine::Get().ResetForTest(); break;
    }
    Engine::Get().RunFrames(2);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(after, end == End::ConditionHolds);
    Engine::Get().ResetForTest();
    EXPECT_FALSE(watch);
  }
}

// The same wait left paused when the program ends: the engine's teardown at
// exit ends it, cleanly.
TEST(SequenceExit, AWaitPausedAtExitEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Engine::Get().ResetForTest();
        Object* target = World::Get().base()->CreateRoot("Target");
        Host* part = target->AddComponent<Host>();
        bool after = false;
        World::Get().base()->CreateRoot("Owner")->AddComponent<Host>()->StartSequence(
            WaitOnRefs(target, part, after));
        Engine::Get().RunFrames(2);
        std::exit(after ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lantern
