// Teardown: deactivating and destroying objects while sequences, waiters and
// callbacks change the tree under the loops that walk it.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/sequence/task.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace lantern {
namespace {

class Plain : public Component {};

// Runs until stopped; its handle is what the waiter waits on.
class Runner : public Component {
 public:
  SequenceHandle seq;
  void Start() override {
    seq = StartSequence([]() -> Task {
      for (;;) co_await NextFrame();
    }());
  }
};

// Waits for the runner's sequence to end, then grows the runner's object:
// components (so the component list reallocates) and children.
class Grower : public Component {
 public:
  Ref<Runner> runner;
  bool grew = false;
  void Start() override {
    StartSequence([](Grower* self, SequenceHandle h) -> Task {
      co_await WaitSequence(h);
      if (Object* o = self->runner ? self->runner->gameObject() : nullptr) {
        for (int i = 0; i < 32; ++i) o->AddComponent<Plain>();
        for (int i = 0; i < 8; ++i) o->CreateChild("grown");
      }
      self->grew = true;
    }(this, runner->seq));
  }
};

class TeardownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    target = World::Get().base()->CreateRoot("Target");
    runner = target->AddComponent<Runner>();
    for (int i = 0; i < 3; ++i) target->AddComponent<Plain>();
    grower = World::Get().base()->CreateRoot("Other")->AddComponent<Grower>();
    grower->runner.Reset(runner);
    Engine::Get().RunFrame();  // both start; the grower waits
    ASSERT_TRUE(runner->seq.running());
  }
  void TearDown() override { Engine::Get().ResetForTest(); }
  Object* target = nullptr;
  Runner* runner = nullptr;
  Grower* grower = nullptr;
};

TEST_F(TeardownTest, WaitersOfASequenceStoppedByDeactivationResumeLaterNotInsideTheLoop) {
  target->SetActive(false);
  EXPECT_FALSE(runner->seq.running());
  EXPECT_FALSE(grower->grew);  // not re-entrantly inside the deactivation
  Engine::Get().RunFrame();
  EXPECT_TRUE(grower->grew);
  EXPECT_EQ(target->components().size(), 4u + 32u);
}

TEST_F(TeardownTest, WaitersOfASequenceStoppedByDestructionResumeAfterTheFlush) {
  Ref<Object> gone(target);
  Destroy(target);
  Engine::Get().RunFrame();  // the flush stops the runner; the grower finds its object gone
  EXPECT_FALSE(gone);
  Engine::Get().RunFrame();
  EXPECT_TRUE(grower->grew);
}

// Adds to its own object from its teardown callbacks.
class SelfGrower : public Component {
 public:
  void OnDisable() override { gameObject()->CreateChild("late"); }
  void OnDestroy() override {
    for (int i = 0; i < 32; ++i) gameObject()->AddComponent<Plain>();
    gameObject()->CreateChild("later");
  }
};

TEST_F(TeardownTest, CallbacksMayAddComponentsAndChildrenWhileTheirObjectIsTornDown) {
  Object* o = World::Get().base()->CreateRoot("Self");
  o->CreateChild("kid")->AddComponent<SelfGrower>();
  o->AddComponent<SelfGrower>();
  Ref<Object> gone(o);
  Destroy(o);
  Engine::Get().RunFrame();
  EXPECT_FALSE(gone);
}

// Destroys its own object from inside its own sequence.
class SelfDestroyer : public Component {
 public:
  bool* still_there = nullptr;
  void Start() override {
    StartSequence([](SelfDestroyer* self) -> Task {
      co_await NextFrame();
      Ref<Object> me(self->gameObject());
      DestroyImmediate(self->gameObject());
      *self->still_there = bool(me);  // this step goes on: its object must still be there
      co_await NextFrame();
    }(this));
  }
};

TEST_F(TeardownTest, DestroyImmediateFromTheObjectsOwnSequenceIsRefusedAndDeferred) {
  LogCapture cap;
  bool still_there = false;
  Object* o = World::Get().base()->CreateRoot("Self");
  o->AddComponent<SelfDestroyer>()->still_there = &still_there;
  Ref<Object> alive(o);
  Engine::Get().RunFrames(2);  // the second frame's step destroys, its flush frees
  EXPECT_TRUE(still_there);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "DestroyImmediate"));
}

TEST_F(TeardownTest, ResettingTheWorldFromInsideASequenceLeavesNoOwnerBehind) {
  bool after = false;
  auto h = runner->StartSequence([](bool& after) -> Task {
    World::Get().Reset();  // destroys the component that owns this sequence
    after = true;
    co_await NextFrame();
    after = false;  // never reached: the sequence ended with its owner
  }(after));
  EXPECT_TRUE(after);
  EXPECT_FALSE(h.running());
  Engine::Get().RunFrames(2);
  EXPECT_TRUE(after);
}

// Listens, hooks, tweens and delays the ways a figure of the house does.
class Busy : public Component {
 public:
  static inline Event<int> said;
  int heard = 0, hooked = 0;
  bool* delayed = nullptr;
  void Awake() override {
    said.Add(this, [this](int n) { heard += n; });
    Engine::Get().AddHook(this, Phase::Late, [this] { ++hooked; });
  }
  void Start() override {
    tween::Scale(gameObject(), 2.f, 10.f);
    tween::Delay(5.f, [d = delayed] { *d = true; });  // no target: it belongs to this component
    StartSequence([]() -> Task { co_await WaitSeconds(100); }());
  }
};

TEST_F(TeardownTest, DestroyingAnObjectDropsItsListenersHooksTweensDelaysAndSequences) {
  bool delayed = false;
  Object* o = World::Get().base()->CreateRoot("Busy");
  auto* busy = o->AddComponent<Busy>();
  busy->delayed = &delayed;
  size_t hooks = Engine::Get().HookCount(Phase::Late);
  Engine::Get().RunFrame();
  Busy::said.Invoke(2);
  EXPECT_EQ(busy->heard, 2);
  EXPECT_EQ(busy->hooked, 1);
  EXPECT_EQ(TweenManager::Get().Count(), 2u);
  EXPECT_EQ(busy->RunningSequences(), 1u);

  Destroy(o);
  Engine::Get().RunFrame();  // its hook still runs in the frame it is destroyed in
  EXPECT_EQ(Busy::said.Count(), 0u);
  EXPECT_EQ(Engine::Get().HookCount(Phase::Late), hooks - 1);
  EXPECT_EQ(TweenManager::Get().Count(), 0u);
  Busy::said.Invoke(1);  // would touch the freed component
  Engine::Get().Advance(6);
  EXPECT_FALSE(delayed);
}

TEST_F(TeardownTest, DestroyingOneComponentDropsOnlyWhatItRegistered) {
  bool delayed = false;
  Object* o = World::Get().base()->CreateRoot("Busy");
  auto* a = o->AddComponent<Busy>();
  auto* b = o->AddComponent<Busy>();
  a->delayed = b->delayed = &delayed;
  Engine::Get().RunFrame();
  Destroy(a);
  Engine::Get().RunFrame();
  EXPECT_EQ(Busy::said.Count(), 1u);
  Busy::said.Invoke(3);
  EXPECT_EQ(b->heard, 3);
  EXPECT_EQ(TweenManager::Get().Count(), 3u);  // b's delay; both scale tweens target the object, which stays
  Destroy(o);
  Engine::Get().RunFrame();
}

TEST(EventTest, RaisingWalksTheListenersPresentWhenItBegan) {
  Event<int> e;
  std::vector<std::string> log;
  Event<int>::Token second = 0;
  e.Add([&](int) {
    log.push_back("first");
    e.Remove(second);                             // removed meanwhile: not called
    e.Add([&](int) { log.push_back("added"); });  // added meanwhile: the next raise
  });
  second = e.Add([&](int) { log.push_back("second"); });
  e.Invoke(0);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  log.clear();
  e.Invoke(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, HandlesAndListsRemoveTheirListenersAndOutliveTheEvent) {
  Subscriptions subs;
  Subscription handle;
  int calls = 0;
  {
    Event<> e;
    e.Add(subs, [&] { ++calls; });
    e.Add(subs, [&] { ++calls; });
    handle = e.Subscribe([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 3);
    subs.Clear();
    EXPECT_EQ(e.Count(), 1u);
    EXPECT_TRUE(handle.active());
    handle.Reset();
    EXPECT_EQ(e.Count(), 0u);
    handle = e.Subscribe([] {});
    e.Add(subs, [] {});
  }
  // The event is gone; the handle and the list let go without touching it.
  EXPECT_FALSE(handle.active());
  EXPECT_TRUE(subs.empty());
}

}  // namespace
}  // namespace lantern
