// Timewatch: a stopwatch for loading steps; Report logs "<message> >> <s>s".
// Profiler: a Quote with a started Timewatch, for the timing log lines of
// the content loaders (" { Add sheet, ActionData.json, } >> 0.01s").
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "game/util/quote.h"

class Timewatch {
 public:
  static constexpr std::string_view pattern = "{0} >> {1}s";

  explicit Timewatch(bool start_ = true) {
    if (start_) Start();
  }
  void Start() {
    started_ = std::chrono::steady_clock::now();
    running_ = true;
  }
  // Elapsed seconds; with a message also writes the timing line.
  float Report(std::optional<std::string_view> message_ = std::nullopt);
  // The timing line text for a message and a number of seconds.
  static std::string Format(std::string_view message, float seconds);

  // Elapsed milliseconds (the counter the stopwatch keeps).
  double stopwatch() const;

 private:
  std::chrono::steady_clock::time_point started_{};
  bool running_ = false;
};

class Profiler {
 public:
  Profiler() : quote(""), timewatch(true) {}
  template <class T>
  Profiler& Add(const T& title_) {
    quote.Add(title_);
    return *this;
  }
  template <class T, class U>
  Profiler& Add(const T& title_, const U& value_) {
    quote.Add(title_, value_);
    return *this;
  }
  float Report() { return timewatch.Report(quote.ToString()); }

  Quote quote;
  Timewatch timewatch;
};
