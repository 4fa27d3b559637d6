// Teardown: deactivating and destroying objects while sequences, waiters and
// callbacks change the tree under the loops that walk it.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/sequence/task.h"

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

}  // namespace
}  // namespace lantern
