// Timed sequences as C++20 coroutines.
//
// A `Task` is a coroutine that can wait for the next frame, the end of the
// frame, game or real seconds, a condition, another task (run inline) or a
// started sequence. A task runs only as (part of) a sequence: a component
// starts it with `StartSequence`, which runs it at once up to its first wait
// and returns a handle. The sequence belongs to that component and ends with
// it (deactivating the object or destroying it stops it).
//
// Resumption order within a frame (see Engine::RunFrame): the frame number
// moves first, so a wait begun anywhere in frame N (an Update, a Start, a
// hook) is over in frame N+1 at the earliest. After the fixed steps and the
// updates, every sequence whose wait is over is resumed once, in the order
// the sequences were started; sequences waiting for the end of the frame
// resume after rendering. A sequence that waits for another resumes right
// after the step in which that one ended, in the same pass; one released
// outside that pass (an owner deactivated or destroyed, a Stop from an
// Update) resumes in the next frame's pass. Nothing resumes re-entrantly
// inside a teardown or inside another sequence's step.
//
// Errors: an exception that escapes a task ends the task that threw it; a task
// awaiting it inline sees the exception rethrown, and so on up to the
// sequence. An exception that escapes the sequence ends the whole sequence,
// writes an error log line naming the sequence and the message, marks the
// handle failed, and releases whoever waits on it.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace lantern {

class Component;
class Object;
class Sequence;

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;
    bool inline_phase = false;
    std::exception_ptr error;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Destroy(); }

  bool valid() const { return bool(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a task runs it inline: the awaiting task continues when it ends.
  bool await_ready() const noexcept { return done(); }
  bool await_suspend(std::coroutine_handle<> parent);
  void await_resume();

 private:
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// The outcome of a sequence, kept while any handle to it lives.
struct SequenceStatus {
  bool done = false, failed = false;
  std::string error;
};

// What a suspended sequence waits for.
struct Wait {
  enum class Kind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Condition, Sequence };
  Kind kind = Kind::None;
  long frame = 0;    // NextFrame: resume in a frame after this one
  double until = 0;  // GameSeconds / RealSeconds: due time
  std::function<bool()> condition{};
  std::shared_ptr<SequenceStatus> other{};
};

class Sequence : public std::enable_shared_from_this<Sequence> {
 public:
  Sequence(Task task, Component* owner, std::string name);
  ~Sequence();
  const std::string& name() const { return name_; }
  Component* owner() const { return owner_; }
  bool done() const { return status_->done; }
  bool failed() const { return status_->failed; }
  const std::string& error() const { return status_->error; }
  const std::shared_ptr<SequenceStatus>& status() const { return status_; }
  // Stopped while running its step: it ends when the step returns.
  bool ending() const { return running_ && stop_requested_; }

 private:
  friend class Scheduler;
  friend class Component;  // clears the owner when it dies first
  friend struct SequenceAwaiterAccess;
  Task task_;
  Component* owner_;
  std::string name_;
  std::coroutine_handle<> resume_point_;
  Wait wait_;
  bool running_ = false, stop_requested_ = false;
  std::shared_ptr<SequenceStatus> status_ = std::make_shared<SequenceStatus>();
  uint64_t order_ = 0;
};

// A handle to a started sequence; reads as finished once the sequence has
// ended or was stopped.
struct SequenceAwaiterAccess {
  static void Set(Sequence& s, std::coroutine_handle<> h, Wait w) {
    s.resume_point_ = h;
    s.wait_ = std::move(w);
  }
};

class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(const std::shared_ptr<Sequence>& s) : seq_(s), status_(s ? s->status() : nullptr) {}
  bool running() const { return status_ && !status_->done; }
  bool done() const { return !status_ || status_->done; }
  bool failed() const { return status_ && status_->failed; }
  std::string error() const { return status_ ? status_->error : std::string(); }
  std::shared_ptr<Sequence> lock() const { return seq_.lock(); }
  // True for a handle that never named a sequence (a refused start).
  bool empty() const { return !status_; }
  const std::shared_ptr<SequenceStatus>& status() const { return status_; }

 private:
  std::weak_ptr<Sequence> seq_;
  std::shared_ptr<SequenceStatus> status_;
};

// The scheduler of sequences, owned and stepped by the engine object
// (Scheduler::Get() is the engine's).
class Scheduler {
 public:
  static Scheduler& Get();
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  static void Install(Scheduler* s) { installed_ = s; }
  // Ends every sequence (for a reset).
  void StopAll();

  // Runs the task as a new sequence owned by `owner` (may be null for
  // engine-owned sequences kept alive by the returned shared pointer).
  std::shared_ptr<Sequence> Start(Task task, Component* owner, std::string name);
  // Stops a sequence now (deferred while it is the one running).
  void Stop(const std::shared_ptr<Sequence>& seq);

  // The start of a frame: waits begun from now on belong to this frame.
  void BeginFrame(long frame) { frame_ = frame; }
  // One pass over the sequences whose wait (other than end of frame) is over.
  void ResumeFrame(long frame, double game_time, double real_time);
  // One pass over the sequences waiting for the end of the frame.
  void ResumeEndOfFrame(long frame);

  // The sequence currently running (awaiters record their wait on it).
  Sequence* Current() const { return current_; }
  long frame() const { return frame_; }
  size_t Count() const { return all_.size(); }
  // Whether a sequence now running belongs to a component of `o` or below it.
  bool RunningIn(const Object* o) const;
  bool in_end_of_frame() const { return in_end_of_frame_; }
  void Forget(Sequence* seq);

 private:
  void Resume(const std::shared_ptr<Sequence>& seq);
  void Finish(const std::shared_ptr<Sequence>& seq);
  void ReleaseWaitersOf(Sequence* ended);
  void ResumeReleased();
  std::vector<std::weak_ptr<Sequence>> Snapshot() const;
  std::vector<std::weak_ptr<Sequence>> all_;
  Sequence* current_ = nullptr;
  long frame_ = 0;
  bool in_end_of_frame_ = false, in_frame_pass_ = false;
  uint64_t next_order_ = 0;
  // Waiters whose sequence ended during a step of the frame pass; they go on
  // once that step has returned to the pass.
  std::vector<std::weak_ptr<Sequence>> released_;
  // The sequences a pass walks, a snapshot kept between frames so that a
  // steady frame allocates nothing.
  std::vector<std::weak_ptr<Sequence>> pass_;
  static inline Scheduler* installed_ = nullptr;
};

// ---- awaitables ----------------------------------------------------------

struct WaitAwaiter {
  Wait wait;
  bool ready = false;
  bool await_ready() const noexcept { return ready; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

// Waits until the next frame's sequence pass.
WaitAwaiter NextFrame();
// Waits until the end of the current frame (after rendering).
WaitAwaiter EndOfFrame();
// Waits for `seconds` of game (scaled) time.
WaitAwaiter WaitSeconds(double seconds);
// Waits for `seconds` of real time, unaffected by the time scale.
WaitAwaiter WaitRealSeconds(double seconds);
// Waits until the condition holds; tested once per frame, first in the next frame.
//
// A lambda's captures must be trivially destructible (pointers, Refs, plain
// values, references): g++ 12 destroys a lambda written inside a co_await
// expression twice, which releases a count a capture holds (a shared or weak
// pointer, a string, a SequenceHandle) twice. Keep such a value in the
// coroutine's frame and capture a pointer to it. A std::function is taken as
// it is, for a condition built before the co_await.
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);
template <class F>
WaitAwaiter WaitUntil(F&& condition) {
  static_assert(std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                "capture pointers, Refs or plain values in a wait condition (see WaitUntil)");
  return WaitUntil(std::function<bool()>(std::forward<F>(condition)));
}
template <class F>
WaitAwaiter WaitWhile(F&& condition) {
  static_assert(std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                "capture pointers, Refs or plain values in a wait condition (see WaitUntil)");
  return WaitWhile(std::function<bool()>(std::forward<F>(condition)));
}
// Waits until a started sequence has ended (at once when it already has).
WaitAwaiter WaitSequence(const SequenceHandle& handle);

}  // namespace lantern
