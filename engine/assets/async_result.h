// The result of work done on a worker thread, picked up by the main thread
// by polling done() once a frame, so loading never blocks a frame.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace lantern {

template <class T>
class AsyncResult {
 public:
  // Starts `work` on its own thread; its return value becomes the result.
  static std::shared_ptr<AsyncResult> Start(std::function<T()> work) {
    auto r = std::shared_ptr<AsyncResult>(new AsyncResult());
    AsyncResult* raw = r.get();
    raw->thread_ = std::thread([raw, work = std::move(work)]() mutable {
      raw->value_ = work();
      raw->done_.store(true, std::memory_order_release);
    });
    return r;
  }
  // A result that is ready at once (used when there is nothing to load).
  static std::shared_ptr<AsyncResult> Ready(T value) {
    auto r = std::shared_ptr<AsyncResult>(new AsyncResult());
    r->value_ = std::move(value);
    r->done_.store(true, std::memory_order_release);
    return r;
  }

  ~AsyncResult() {
    // Dropping a load still running waits for its worker: the worker writes
    // into this object.
    if (thread_.joinable()) thread_.join();
  }
  AsyncResult(const AsyncResult&) = delete;
  AsyncResult& operator=(const AsyncResult&) = delete;

  bool done() const { return done_.load(std::memory_order_acquire); }
  // Valid once done() is true.
  const T& result() const { return value_; }
  T& result() { return value_; }

 private:
  AsyncResult() = default;
  std::atomic<bool> done_{false};
  T value_{};
  std::thread thread_;
};

}  // namespace lantern
