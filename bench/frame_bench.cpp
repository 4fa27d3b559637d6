// One steady frame of a busy scene: 500 objects with a component that
// updates, 200 running tweens and 50 sequences waiting (on time, on a
// condition and on the next frame), on the virtual clock. Reports the time
// of a frame and the heap allocations per frame, counted here by replacing
// the global allocation functions.
//
//   build/release/bin/frame_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/sequence/task.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t al = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return operator new(n, a);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

using namespace lantern;

// A figure's per-frame work in miniature: it moves a little.
class Walker : public Component {
 public:
  void Update() override { gameObject()->transform.localPosition.x += 0.001f; }
};

Task WaitLong() {
  co_await WaitSeconds(1e9);
}
Task WaitFlag(const bool& flag) {
  co_await WaitUntil([&flag] { return flag; });
}
Task EveryFrame(long& ticks) {
  for (;;) {
    co_await NextFrame();
    ++ticks;
  }
}

void BM_SteadyFrame(benchmark::State& state) {
  Engine& engine = Engine::Get();
  engine.ResetForTest();
  const long setup_from = g_allocations.load();
  Scene* scene = World::Get().CreateScene("Base");
  bool flag = false;
  long ticks = 0;
  std::vector<Object*> objects;
  // 50 roots of 10 objects each: 500 objects, every one with a walker.
  for (int r = 0; r < 50; ++r) {
    Object* root = scene->CreateRoot("Root" + std::to_string(r));
    root->AddComponent<Walker>();
    objects.push_back(root);
    for (int c = 0; c < 9; ++c) {
      Object* o = root->CreateChild("Child" + std::to_string(c));
      o->AddComponent<Walker>();
      objects.push_back(o);
    }
  }
  engine.RunFrame();  // Start of every walker
  // 200 endless tweens on 200 of the objects.
  for (int i = 0; i < 200; ++i) {
    tween::Scale(objects[size_t(i)], 2.f, 1.f)->SetLoops(-1, LoopType::Yoyo);
  }
  // 50 waiting sequences: on time, on a condition that does not hold, on the next frame.
  for (int i = 0; i < 50; ++i) {
    Component* owner = objects[size_t(i) * 10]->GetComponent<Walker>();
    if (i % 3 == 0)
      owner->StartSequence(WaitLong());
    else if (i % 3 == 1)
      owner->StartSequence(WaitFlag(flag));
    else
      owner->StartSequence(EveryFrame(ticks));
  }
  engine.RunFrames(10);  // every storage reaches its steady size
  // Shows that the counting works: building the scene allocates plenty.
  state.counters["setup_allocations"] = double(g_allocations.load() - setup_from);

  long allocations = 0, frames = 0;
  for (auto _ : state) {
    long before = g_allocations.load(std::memory_order_relaxed);
    engine.RunFrame();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["allocations_per_frame"] = frames ? double(allocations) / double(frames) : 0;
  state.counters["tweens"] = double(TweenManager::Get().Count());
  state.counters["sequences"] = double(Scheduler::Get().Count());
  if (TweenManager::Get().Count() != 200) state.SkipWithError("the tweens did not keep running");
  engine.ResetForTest();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
