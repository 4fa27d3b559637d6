// The session recorder: writes what a player does (taps, typing, the pauses
// between them, and the scenes that load) as a driver script, so a session
// in the window replays headless step for step. Each line is written when
// it happens, so a crash keeps everything up to it.
#pragma once

#include <string>

namespace lantern {

class SessionRecorder {
 public:
  // Starts writing to `path` (replacing it); false with a reason when it
  // cannot be written.
  static bool Start(const std::string& path, std::string* error);
  static void Stop();
  static bool recording();
  // Quotes a script word when it needs it (spaces, quotes, nothing).
  static std::string Word(const std::string& s);
};

}  // namespace lantern
