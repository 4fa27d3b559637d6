// Tweens: a value animated over time with an easing curve, a start delay,
// loops and callbacks, and sequences of tweens and callbacks on one timeline.
//
// Tweens run in the engine's Late phase on game time (or real time with
// SetUpdate(true)), stepped by the engine's tween manager. A tween bound to a
// target (the object or component it changes) ends with it: the teardown of
// the target kills it without touching it and without callbacks. A tween or
// delay made without a target belongs to the component whose callback or
// sequence made it (Component::Current()), and ends with that one. Start values are read when the
// tween starts (after its delay). Kill stops a tween where it is; Complete
// applies the end state (for an endless loop: the end of the current cycle),
// runs the completion callback and releases waiters. A finished tween is
// dropped unless SetAutoKill(false) keeps it for Restart.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/scene/object.h"
#include "engine/sequence/task.h"
#include "engine/tween/ease.h"

namespace lantern {

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  static inline Ease defaultEase = Ease::OutQuad;

  Tween() = default;
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // ---- settings
  Tween& SetDuration(float seconds) {
    duration_ = seconds;
    return *this;
  }
  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  // Number of cycles; -1 loops without end.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
  }
  // True: runs on real time, unaffected by the time scale.
  Tween& SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
  }
  Tween& SetAutoKill(bool on) {
    autoKill_ = on;
    return *this;
  }
  // Binds the tween to an object or component: it dies with it.
  Tween& SetTarget(Object* o);
  Tween& SetTarget(Component* c);
  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  Tween& OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
  }
  Tween& OnKill(std::function<void()> fn) {
    onKill_ = std::move(fn);
    return *this;
  }

  // ---- control
  void Kill(bool complete = false);
  void Complete();
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // Back to the start state and playing again (a kept or running tween).
  void Restart();

  // ---- queries
  bool IsActive() const { return alive_; }
  bool IsPlaying() const { return alive_ && !paused_ && !complete_; }
  bool IsComplete() const { return complete_; }
  // Done: completed or killed (what waiters wait for).
  bool IsDone() const { return *finished_; }
  float Duration() const { return duration_; }
  float Delay() const { return delay_; }
  int Loops() const { return loops_; }
  // Seconds since the tween started, delay included.
  float Elapsed() const { return elapsed_; }
  Object* target() const { return target_.get(); }
  bool TargetAlive() const { return !bound_ || Alive(life_); }

  // co_await tween->Wait(): resumes once the tween completes or is killed.
  WaitAwaiter Wait() const;

  // ---- engine side
  // Moves the tween by dt seconds of its clock.
  void Advance(float dt);
  bool ignoresTimeScale() const { return ignoreTimeScale_; }
  // Seconds of all cycles (infinity for endless loops), delay excluded.
  float TotalDuration() const {
    return loops_ < 0 ? std::numeric_limits<float>::infinity() : duration_ * float(loops_);
  }

  // Set by the factories: read start values, apply an eased progress.
  std::function<void()> capture;
  std::function<void(float)> apply;

 protected:
  friend class TweenSequence;
  friend class TweenManager;
  // Shows the state `t` seconds after the start (0 <= t <= total).
  virtual void ApplyTime(float t);
  // Shows the end of the current cycle (Complete on an endless loop).
  virtual void JumpToEnd();
  virtual void ResetTimeline() {}
  void EnsureStarted();
  void Finish();
  void ApplyProgress(float p, int cycle);

  float duration_ = 0, delay_ = 0, elapsed_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = defaultEase;
  bool ignoreTimeScale_ = false, autoKill_ = true;
  bool alive_ = true, paused_ = false, complete_ = false, started_ = false;
  bool inSequence_ = false, inManager_ = false;
  bool bound_ = false;
  const void* bound_key_ = nullptr;  // the object or component bound to; only compared
  Ref<Object> target_;
  Life life_;
  std::shared_ptr<bool> finished_ = std::make_shared<bool>(false);
  std::function<void()> onComplete_, onUpdate_, onKill_;
};

using TweenPtr = std::shared_ptr<Tween>;

// A timeline of tweens and callbacks. Appended items follow each other;
// inserted ones start at a given time; joined ones start with the last
// appended one. A sequence's own ease is linear; its loops restart.
class TweenSequence : public Tween {
 public:
  TweenSequence() { ease_ = Ease::Linear; }
  TweenSequence& Append(const TweenPtr& t);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> fn);
  TweenSequence& Insert(float at, const TweenPtr& t);
  TweenSequence& InsertCallback(float at, std::function<void()> fn);
  TweenSequence& Join(const TweenPtr& t);

 protected:
  void ApplyTime(float t) override;
  void JumpToEnd() override;
  void ResetTimeline() override;

 private:
  struct Item {
    float at = 0;
    TweenPtr tween;  // or
    std::function<void()> call;
  };
  void Add(float at, const TweenPtr& t);
  // Shows the cycle from `cursor_` (exclusive) to `to` (inclusive).
  void RenderCycle(float to);
  std::vector<Item> items_;
  float lastAppendAt_ = 0;
  float cursor_ = -1;
  int cycle_ = 0;
};

// Every running tween; owned and stepped by the engine object
// (TweenManager::Get() is the engine's).
class TweenManager {
 public:
  static TweenManager& Get();
  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  static void Install(TweenManager* m) { current_ = m; }

  // Runs the tween from the next step; one without a target is bound to the
  // component now running, if any.
  void Add(const TweenPtr& t);
  void Update();
  // Kills (or completes) every tween bound to the target; the count.
  int Kill(const Object* target, bool complete = false);
  int Complete(const Object* target) { return Kill(target, true); }
  // Kills, without callbacks, every tween bound to this object or component
  // (its teardown); the count.
  int KillBound(const void* key);
  // Running tweens bound to the object or component.
  size_t CountBound(const void* key) const;
  void KillAll();
  size_t Count() const;

 private:
  std::vector<TweenPtr> tweens_, stepping_;
  static inline TweenManager* current_ = nullptr;
};

}  // namespace lantern
