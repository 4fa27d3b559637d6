// The tween timeline, sequences and the manager that steps them.

#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/time/clock.h"

namespace lantern {

// bound_ is kept apart from the life token so that a tween that never had a target counts as
// alive, while one whose target has gone does not.
Tween& Tween::SetTarget(Object* o) {
  target_.Reset(o);
  life_ = o ? o->lifeToken() : Life{};
  bound_ = o != nullptr;
  bound_key_ = o;
  return *this;
}

// The target is the component's object, so Kill by object finds this tween too, but life and key
// are the component's own: the tween ends with the component even if the object lives on.
Tween& Tween::SetTarget(Component* c) {
  target_.Reset(c ? c->gameObject() : nullptr);
  life_ = c ? c->lifeToken() : Life{};
  bound_ = c != nullptr;
  bound_key_ = c;
  return *this;
}

// The condition holds the shared flag and not the tween, so it stays valid after the tween is
// dropped. Setting ready lets a wait on a finished tween go on without suspending.
WaitAwaiter Tween::Wait() const {
  auto f = finished_;
  WaitAwaiter a = WaitUntil(std::function<bool()>([f] { return *f; }));
  a.ready = *f;
  return a;
}

// Start values are read once. Restart leaves started_ set, so a replay begins from the first
// values and not from where the target is now.
void Tween::EnsureStarted() {
  if (started_) return;
  started_ = true;
  if (capture) capture();
}

void Tween::ApplyProgress(float p, int cycle) {
  // Odd cycles are mirrored before easing: a quarter into cycle 1 is eased as 0.75.
  if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) p = 1 - p;
  if (apply) apply(Evaluate(ease_, p));
  if (onUpdate_) onUpdate_();
}

void Tween::ApplyTime(float t) {
  EnsureStarted();
  if (duration_ <= 0) {
    ApplyProgress(1, loops_ < 0 ? 0 : loops_ - 1);
    return;
  }
  // The exact end is handled apart, since the division below would give progress 0 of a cycle past
  // the last. With duration 0.5 and 2 loops, t = 0.7 is cycle 1 at progress 0.4, while t = 1.0 is
  // cycle 1 at progress 1.
  if (loops_ >= 0 && t >= TotalDuration()) {
    ApplyProgress(1, loops_ - 1);
    return;
  }
  int cycle = int(std::floor(t / duration_));
  ApplyProgress((t - float(cycle) * duration_) / duration_, cycle);
}

void Tween::JumpToEnd() {
  EnsureStarted();
  if (loops_ >= 0) {
    ApplyTime(TotalDuration());
    return;
  }
  // An endless loop has no total, so the cycle is worked out from the elapsed time; its parity
  // decides which end a Yoyo loop lands on.
  float t = std::max(0.f, elapsed_ - delay_);
  int cycle = duration_ > 0 ? int(std::floor(t / duration_)) : 0;
  ApplyProgress(1, cycle);
}

void Tween::Finish() {
  complete_ = true;
  *finished_ = true;
  if (autoKill_) alive_ = false;
  // Runs last, once the state is settled, so that a Restart made in the callback is not
  // overwritten here.
  if (onComplete_) onComplete_();
}

void Tween::Advance(float dt) {
  if (!alive_ || paused_ || complete_) return;
  // Checked before anything is applied, because apply may write into the target.
  if (!TargetAlive()) {
    alive_ = false;
    *finished_ = true;
    return;
  }
  elapsed_ += dt;
  if (elapsed_ < delay_) return;
  float t = elapsed_ - delay_;
  // An endless loop of no length would never move on: it ends at once.
  if (t >= TotalDuration() || (loops_ < 0 && duration_ <= 0)) {
    // A long frame is cut back to the end. For the endless loop of no length the total is
    // infinite, so t passes through and ApplyTime takes its zero-duration branch.
    ApplyTime(std::min(t, TotalDuration()));
    Finish();
    return;
  }
  ApplyTime(t);
}

void Tween::Complete() {
  if (!alive_ || complete_) return;
  if (TargetAlive()) JumpToEnd();
  Finish();
}

void Tween::Kill(bool complete) {
  if (!alive_) return;
  if (complete) {
    Complete();
    // Needed for a tween kept by SetAutoKill(false), which Complete leaves alive, or which had
    // already completed so that Complete did nothing.
    alive_ = false;
    return;
  }
  alive_ = false;
  *finished_ = true;
  if (onKill_) onKill_();
}

void Tween::Restart() {
  elapsed_ = 0;
  complete_ = false;
  paused_ = false;
  alive_ = true;
  // A new flag, not the old one cleared: waiters of a finished run still hold the old one, which
  // must stay true for them.
  finished_ = std::make_shared<bool>(false);
  ResetTimeline();
  // A tween still in its delay has not read its start values, and showing time 0 would read them
  // too early.
  if (started_ && TargetAlive()) ApplyTime(0);
  if (!inManager_ && !inSequence_) TweenManager::Get().Add(shared_from_this());
}

// ---- sequences

void TweenSequence::Add(float at, const TweenPtr& t) {
  if (!t) return;
  // From here the sequence drives the tween; the manager skips it and drops it from its list at
  // the next Update.
  t->inSequence_ = true;
  t->alive_ = true;
  items_.push_back({at, t, {}});
  // The cap keeps the timeline finite when an endless tween is added. An item at 0.5 with delay
  // 0.25 and length 1 stretches the sequence to at least 1.75.
  duration_ = std::max(duration_, at + t->delay_ + std::min(t->TotalDuration(), 1e9f));
}

TweenSequence& TweenSequence::Append(const TweenPtr& t) {
  // Noted before Add moves the end, so that Join starts beside this tween and not after it.
  lastAppendAt_ = duration_;
  Add(duration_, t);
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  duration_ += std::max(0.f, seconds);
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
  items_.push_back({duration_, nullptr, std::move(fn)});
  return *this;
}

TweenSequence& TweenSequence::Insert(float at, const TweenPtr& t) {
  Add(std::max(0.f, at), t);
  return *this;
}

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> fn) {
  at = std::max(0.f, at);
  items_.push_back({at, nullptr, std::move(fn)});
  duration_ = std::max(duration_, at);
  return *this;
}

TweenSequence& TweenSequence::Join(const TweenPtr& t) {
  Add(lastAppendAt_, t);
  return *this;
}

void TweenSequence::RenderCycle(float to) {
  float from = cursor_;
  cursor_ = to;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Copy: a callback may append to the sequence.
    Item item = items_[i];
    if (item.call) {
      // The range excludes the old cursor and includes the new one, so a callback fires once per
      // cycle. The cursor starts at -1 so that one placed at time 0 fires too.
      if (item.at > from && item.at <= to) item.call();
      continue;
    }
    Tween& tw = *item.tween;
    float start = item.at + tw.delay_;
    float end = start + tw.TotalDuration();
    // Skips tweens not yet reached and those whose end was shown in an earlier step.
    if (to < start || from >= end || !tw.TargetAlive()) continue;
    tw.ApplyTime(std::min(to - start, tw.TotalDuration()));
    // Children do not pass through Advance or Finish here, so their completion callback runs when
    // the cursor crosses their end, once in each cycle played.
    if (to >= end && from < end && tw.onComplete_) tw.onComplete_();
  }
}

void TweenSequence::ApplyTime(float t) {
  EnsureStarted();
  if (duration_ <= 0) {
    RenderCycle(0);
    return;
  }
  // At the very end the division would name a cycle past the last, so the last one is shown in
  // full instead.
  bool at_end = loops_ >= 0 && t >= TotalDuration();
  int cycle = at_end ? loops_ - 1 : int(std::floor(t / duration_));
  if (cycle != cycle_) {
    // Finish the cycle that was running, then start the new one from zero.
    if (cycle > cycle_) RenderCycle(duration_);
    cycle_ = cycle;
    cursor_ = -1;
  }
  RenderCycle(at_end ? duration_ : t - float(cycle) * duration_);
}

void TweenSequence::JumpToEnd() {
  EnsureStarted();
  if (loops_ >= 0)
    ApplyTime(TotalDuration());
  else
    RenderCycle(duration_);
}

void TweenSequence::ResetTimeline() {
  cursor_ = -1;
  cycle_ = 0;
}

// ---- manager

TweenManager& TweenManager::Get() {
  if (!current_) {
    std::fprintf(stderr, "TweenManager::Get() before the engine exists: call Engine::Get() first\n");
    std::abort();
  }
  return *current_;
}

TweenManager::~TweenManager() {
  KillAll();
  // A newer manager may already be installed; only this one's own entry is cleared.
  if (current_ == this) current_ = nullptr;
}

void TweenManager::Add(const TweenPtr& t) {
  if (!t->bound_)
    if (Component* maker = Component::Current()) t->SetTarget(maker);
  // Restart reads this flag so as not to list a tween twice.
  t->inManager_ = true;
  tweens_.push_back(t);
}

void TweenManager::Update() {
  const Clock& clock = Clock::Get();
  float dt = float(clock.DeltaTime()), real = float(clock.UnscaledDeltaTime());
  // A callback may add or kill tweens: step a copy, kept between frames so
  // that a steady frame allocates nothing.
  stepping_.assign(tweens_.begin(), tweens_.end());
  for (auto& t : stepping_) {
    // Checked at each step, since an earlier callback in this pass may have killed the tween or
    // put it in a sequence.
    if (!t->alive_ || t->inSequence_) continue;
    t->Advance(t->ignoresTimeScale() ? real : dt);
  }
  stepping_.clear();
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const TweenPtr& t) {
                                 bool drop = !t->alive_ || t->inSequence_;
                                 if (drop) t->inManager_ = false;
                                 return drop;
                               }),
                tweens_.end());
}

int TweenManager::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  // Kill can run callbacks that add tweens, which would upset a loop over the live list.
  auto snapshot = tweens_;
  for (auto& t : snapshot) {
    if (t->alive_ && !t->inSequence_ && t->bound_ && t->target_.get() == target) {
      t->Kill(complete);
      ++n;
    }
  }
  return n;
}

int TweenManager::KillBound(const void* key) {
  if (!key) return 0;
  int n = 0;
  // No callbacks run here, so the live list can be walked directly; the dead entries stay until
  // the next Update removes them.
  for (auto& t : tweens_) {
    if (t->alive_ && t->bound_ && t->bound_key_ == key) {
      t->alive_ = false;
      *t->finished_ = true;
      ++n;
    }
  }
  return n;
}

size_t TweenManager::CountBound(const void* key) const {
  return size_t(std::count_if(tweens_.begin(), tweens_.end(), [&](auto& t) {
    return t->alive_ && !t->inSequence_ && t->bound_ && t->bound_key_ == key;
  }));
}

void TweenManager::KillAll() {
  // The list is emptied first. Setting each flag below still releases the waiters, though no
  // callbacks run.
  auto all = std::move(tweens_);
  tweens_.clear();
  for (auto& t : all) {
    t->inManager_ = false;
    if (t->alive_) {
      t->alive_ = false;
      *t->finished_ = true;
    }
  }
}

size_t TweenManager::Count() const {
  return size_t(
      std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->alive_ && !t->inSequence_; }));
}

}  // namespace lantern
