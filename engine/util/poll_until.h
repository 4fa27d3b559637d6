// Waiting on another thread with a deadline: polls `done` every millisecond
// until it holds or `seconds` have passed; true if it held. For tests and
// start-up checks that wait for a server thread or a child process; never a
// way to order events (wait for the event itself instead).
#pragma once

#include <chrono>
#include <thread>

namespace lantern {

template <class Done>
bool PollUntil(Done&& done, double seconds = 10) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace lantern
