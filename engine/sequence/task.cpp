/*
 * Runs tasks as sequences, one step at a time. Start wraps a task in a Sequence and runs it at
 * once; a step lasts until the task ends or an awaiter records on the current sequence what it
 * waits for and which handle to resume. ResumeFrame and ResumeEndOfFrame test those records in
 * start order and continue the sequences that are due. Finish ends a completed, failed or stopped
 * sequence, freeing its coroutine frames and detaching its owner. The scheduler keeps only weak
 * references, so the owner or the caller of Start must keep a sequence alive.
 */
#include "engine/sequence/task.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/log/log.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"

namespace lantern {

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // While the parent is still inside await_suspend (the child finished
  // without waiting), returning to it is enough: it sees done() and goes on
  // without suspending, which keeps long loops of quick tasks off the stack.
  if (p.inline_phase || !p.continuation) return std::noop_coroutine();
  // The child has waited at least once, so its parent is really suspended; returning the parent's
  // handle resumes it directly, without a trip through the scheduler.
  return p.continuation;
}

// Returns false when the child ended during this first run, so the parent goes straight on.
// Otherwise the parent stays suspended: the sequence's resume point is then the innermost waiting
// task, and each finished task leads back to its parent through `continuation`.
bool Task::await_suspend(std::coroutine_handle<> parent) {
  auto& p = h_.promise();
  p.continuation = parent;
  p.inline_phase = true;
  h_.resume();
  p.inline_phase = false;
  return !h_.done();
}

void Task::await_resume() {
  if (h_ && h_.promise().error) {
    auto e = h_.promise().error;
    h_.promise().error = nullptr;
    std::rethrow_exception(e);
  }
}

Sequence::Sequence(Task task, Component* owner, std::string name)
    : task_(std::move(task)), owner_(owner), name_(std::move(name)) {}

Sequence::~Sequence() = default;

Scheduler& Scheduler::Get() {
  if (!installed_) {
    std::fprintf(stderr, "Scheduler::Get() before the engine exists: call Engine::Get() first\n");
    std::abort();
  }
  return *installed_;
}

Scheduler::~Scheduler() {
  StopAll();
  if (installed_ == this) installed_ = nullptr;
}

void Scheduler::StopAll() {
  for (auto& w : Snapshot())
    if (auto s = w.lock()) Stop(s);
  Forget(nullptr);
}

std::shared_ptr<Sequence> Scheduler::Start(Task task, Component* owner, std::string name) {
  if (!task.valid()) return nullptr;
  auto seq = std::make_shared<Sequence>(std::move(task), owner, std::move(name));
  seq->order_ = ++next_order_;
  // A task is created suspended, so its own handle is the first resume point. The owner is
  // attached before the first step, which lets it stop the sequence during that step.
  seq->resume_point_ = seq->task_.handle();
  all_.push_back(seq);
  if (owner) owner->AttachSequence(seq);
  Resume(seq);
  return seq;
}

void Scheduler::Resume(const std::shared_ptr<Sequence>& seq) {
  // A second owner: the component may drop `seq` while it runs.
  auto keep = seq;  // NOLINT(performance-unnecessary-copy-initialization)
  Component::Scope in(seq->owner_);
  // Steps nest when a running sequence starts another: current_ becomes the new one and must
  // return to the outer one afterwards.
  Sequence* prev = current_;
  current_ = seq.get();
  seq->running_ = true;
  // The old wait and resume point are cleared before the step, because the step records its next
  // ones while it runs; clearing them afterwards would lose that record.
  seq->wait_ = Wait{};
  auto h = std::exchange(seq->resume_point_, {});
  if (h) h.resume();
  seq->running_ = false;
  current_ = prev;
  if (seq->task_.done() || seq->stop_requested_) Finish(seq);
}

void Scheduler::Finish(const std::shared_ptr<Sequence>& seq) {
  SequenceStatus& st = *seq->status_;
  if (st.done) return;
  // Set before the frames are destroyed and the owner is told, so a Stop reaching this sequence
  // from there returns at once.
  st.done = true;
  auto h = seq->task_.handle();
  if (h && h.done() && h.promise().error) {
    st.failed = true;
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      st.error = e.what();
    } catch (...) {
      st.error = "unknown error";
    }
    h.promise().error = nullptr;
    Log::Error("Sequence '" + seq->name_ + "' ended with an error: " + st.error);
  }
  seq->task_ = Task{};  // destroys the coroutine frames and their locals
  if (seq->owner_) {
    Component* owner = std::exchange(seq->owner_, nullptr);
    owner->DetachSequence(seq.get());
  }
  ReleaseWaitersOf(seq.get());
}

void Scheduler::Stop(const std::shared_ptr<Sequence>& seq) {
  if (!seq || seq->done()) return;
  // A coroutine cannot be destroyed while it is executing, for example when a sequence stops
  // itself; Resume finishes it when the step returns.
  if (seq->running_) {
    seq->stop_requested_ = true;  // finished when it next returns to the scheduler
    return;
  }
  Finish(seq);
}

void Scheduler::ReleaseWaitersOf(Sequence* ended) {
  // Only marked here: this may run inside a teardown loop or inside another
  // sequence's step. The frame pass resumes them after the current step;
  // outside the pass, the next pass finds their wait over.
  if (!in_frame_pass_) return;
  // A waiter may be listed twice when several sequences end in one step. That is harmless, as
  // ResumeReleased tests its wait again before resuming it.
  for (auto& w : all_) {
    auto s = w.lock();
    if (!s || s->done() || s->running_ || s->wait_.kind != Wait::Kind::Sequence) continue;
    if (!s->wait_.other || s->wait_.other->done || s->wait_.other == ended->status()) released_.push_back(s);
  }
}

void Scheduler::ResumeReleased() {
  // Resuming one may release more: take them in the order they came.
  for (size_t i = 0; i < released_.size(); ++i) {
    auto s = released_[i].lock();
    if (!s || s->done() || s->running_ || !s->resume_point_ || s->wait_.kind != Wait::Kind::Sequence)
      continue;
    if (s->wait_.other && !s->wait_.other->done) continue;
    Resume(s);
  }
  released_.clear();
}

std::vector<std::weak_ptr<Sequence>> Scheduler::Snapshot() const {
  return all_;
}

bool Scheduler::RunningIn(const Object* o) const {
  // Nested steps mean that several sequences can be running at once, so looking at current_ alone
  // would miss the outer ones.
  for (auto& w : all_) {
    auto s = w.lock();
    if (!s || !s->running_ || !s->owner_) continue;
    const Object* at = s->owner_->gameObject();
    if (at && (at == o || at->IsChildOf(o))) return true;
  }
  return false;
}

void Scheduler::Forget(Sequence*) {
  all_.erase(std::remove_if(all_.begin(), all_.end(), [](auto& w) { return w.expired(); }), all_.end());
}

void Scheduler::ResumeFrame(long frame, double game_time, double real_time) {
  frame_ = frame;
  Forget(nullptr);
  released_.clear();  // released before the pass: the walk below finds them
  in_frame_pass_ = true;
  struct PassEnd {
    Scheduler& s;
    ~PassEnd() {
      s.in_frame_pass_ = false;
      s.released_.clear();
    }
  } pass_end{*this};
  const size_t from = pass_.size(), to = from + all_.size();
  pass_.insert(pass_.end(), all_.begin(), all_.end());
  struct PassPop {
    std::vector<std::weak_ptr<Sequence>>& v;
    size_t from;
    ~PassPop() { v.resize(from); }
  } pop{pass_, from};
  for (size_t i = from; i < to; ++i) {
    auto s = pass_[i].lock();
    if (!s || s->done() || s->running_ || !s->resume_point_) continue;
    const Wait& wt = s->wait_;
    bool ready = false;
    switch (wt.kind) {
      // A wait begun in frame 10 carries frame 10, so it is first ready in frame 11.
      case Wait::Kind::NextFrame: ready = frame > wt.frame; break;
      case Wait::Kind::GameSeconds: ready = game_time >= wt.until; break;
      case Wait::Kind::RealSeconds: ready = real_time >= wt.until; break;
      case Wait::Kind::Condition: {
        if (wt.frame >= frame) break;  // first test in the frame after the wait began
        try {
          ready = !wt.condition || wt.condition();
        } catch (const std::exception& e) {
          Log::Error("Sequence '" + s->name_ + "' condition failed: " + e.what());
          Finish(s);
          ResumeReleased();
          continue;
        }
        break;
      }
      case Wait::Kind::Sequence: ready = !wt.other || wt.other->done; break;
      case Wait::Kind::EndOfFrame:
      case Wait::Kind::None: break;
    }
    if (ready) Resume(s);
    // Example: A, started first, waits for B. The walk passes A while B is still going; when B
    // ends in its step, A is resumed here instead of a frame later.
    ResumeReleased();
  }
}

void Scheduler::ResumeEndOfFrame(long frame) {
  frame_ = frame;
  // While this is set, new end-of-frame waits get `until` 1 instead of 0. One begun in this pass
  // at frame 8 is therefore not taken again now, but in frame 9.
  in_end_of_frame_ = true;
  const size_t from = pass_.size(), to = from + all_.size();
  pass_.insert(pass_.end(), all_.begin(), all_.end());
  for (size_t i = from; i < to; ++i) {
    auto s = pass_[i].lock();
    if (!s || s->done() || s->running_ || !s->resume_point_) continue;
    // A wait begun during this pass belongs to the next frame's end.
    const Wait& wt = s->wait_;
    if (wt.kind == Wait::Kind::EndOfFrame && (wt.frame < frame || (wt.frame == frame && wt.until == 0)))
      Resume(s);
  }
  pass_.resize(from);
  in_end_of_frame_ = false;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  Scheduler& sch = Scheduler::Get();
  Sequence* s = sch.Current();
  if (!s) {
    Log::Error("A task waited outside any sequence; it will never resume");
    return;
  }
  Wait w = std::move(wait);
  w.frame = sch.frame();
  // Up to here `until` is a length: WaitSeconds(0.5) awaited at game time 2.0 falls due at 2.5,
  // counted from the co_await and not from the call that made the awaiter.
  if (w.kind == Wait::Kind::GameSeconds) w.until += Clock::Get().GameTime();
  if (w.kind == Wait::Kind::RealSeconds) w.until += Clock::Get().RealTime();
  if (w.kind == Wait::Kind::EndOfFrame) w.until = sch.in_end_of_frame() ? 1 : 0;
  SequenceAwaiterAccess::Set(*s, h, std::move(w));
}

WaitAwaiter NextFrame() {
  return {Wait{.kind = Wait::Kind::NextFrame}};
}
WaitAwaiter EndOfFrame() {
  return {Wait{.kind = Wait::Kind::EndOfFrame}};
}
WaitAwaiter WaitSeconds(double seconds) {
  Wait w{.kind = Wait::Kind::GameSeconds};
  w.until = seconds;
  return {std::move(w)};
}
WaitAwaiter WaitRealSeconds(double seconds) {
  Wait w{.kind = Wait::Kind::RealSeconds};
  w.until = seconds;
  return {std::move(w)};
}
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  Wait w{.kind = Wait::Kind::Condition};
  w.condition = std::move(condition);
  return {std::move(w)};
}
WaitAwaiter WaitWhile(std::function<bool()> condition) {
  // Wrapped in a std::function explicitly to select the plain overload. The lambda holds a
  // std::function, so the template overload would refuse it as not trivially destructible.
  return WaitUntil(std::function<bool()>([c = std::move(condition)] { return !c(); }));
}
WaitAwaiter WaitSequence(const SequenceHandle& handle) {
  Wait w{.kind = Wait::Kind::Sequence};
  w.other = handle.status();
  // An empty handle also reads as done, so the caller goes on without suspending. The shared
  // status keeps the outcome readable after the sequence itself is freed.
  return {std::move(w), handle.done()};
}

}  // namespace lantern
