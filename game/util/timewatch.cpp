/*
 * Measures time on the steady clock, which clock adjustments do not move, and turns it into
 * seconds and an optional log line.
 */
#include "game/util/timewatch.h"

#include "engine/log/log.h"

double Timewatch::stopwatch() const {
  // A watch that was never started has no start point to subtract.
  if (!running_) return 0;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
}

std::string Timewatch::Format(std::string_view message, float seconds) {
  std::string out(message);
  out += " >> ";
  out += ValueText(seconds);
  out += "s";
  return out;
}

float Timewatch::Report(std::optional<std::string_view> message_) {
  float seconds = static_cast<float>(stopwatch() / 1000.0);
  if (message_) lantern::Log::Info(Format(*message_, seconds));
  return seconds;
}
