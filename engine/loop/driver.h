// The script driver: runs the main loop and executes a script, one step a
// line ('#' starts a comment; a text with spaces is written in double quotes):
//   wait-scene NAME [SECONDS]    a scene of that name is loaded
//   wait-log TEXT [SECONDS]      a log line containing TEXT was written since the start
//   wait-text TEXT [SECONDS]     a shown text contains TEXT
//   tap TARGET [SECONDS]         taps the target once it can be tapped
//   tap-if TARGET [SECONDS]      taps it if it shows up within the time; goes on either way
//   wait-shown TARGET [SECONDS]  the target is shown (active in the hierarchy)
//   wait-gone TARGET [SECONDS]   the target is not shown (a reference field that reads none is gone)
//   expect-shown TARGET          the target is shown now
//   expect-hidden TARGET         the target is not shown now
//   expect-usable TARGET         the target's button can be tapped now (shown, interactable)
//   expect-unusable TARGET       the target's button cannot be tapped now
//   expect-no-text TEXT [SECONDS]  no shown text contains TEXT, now and for that long (default 0)
//   expect-no-log TEXT [SECONDS]   no log line since the previous step began contains TEXT,
//                                  nor one written for that long (default 0)
//   drag TARGET DX DY            presses on the target, moves by (DX, DY) canvas units, releases
//   scroll TARGET DY             turns the wheel over the target by DY canvas units (up: positive)
//   type TARGET TEXT             sets an input field's text (or a text field)
//   expect-text TARGET TEXT [SECONDS]  the target's shown text contains TEXT, now or
//                                      within that long (default 0)
//   wait SECONDS                 lets the game run for that long (frame by frame)
//   advance SECONDS              moves the virtual clock as a long pause would, once no
//                                exchange with a server is in flight
//   screenshot FILE              writes what the player sees as PNG, once no exchange with
//                                a server is in flight
//   quit                         ends the run
// TARGET is an object path ("Canvas/PanelTip/BtnClose"), "**/NAME" (the
// shown object of that name anywhere under the loaded scenes, the topmost of
// several; "**/NAME/Child" goes on below it), "@Method" (the
// topmost shown, usable button bound to that method) or "@Component.field"
// (that field of the topmost active component of that class; a reference
// field names the object it refers to). Timeouts are real seconds (default 10).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace lantern {

struct ScriptStep {
  int line = 0;
  std::string text;  // the line as written
  std::vector<std::string> args;
};

// Splits a script into steps; a malformed line (an open quote) is an error.
struct ScriptParse {
  std::vector<ScriptStep> steps;
  std::string error;
};
ScriptParse ParseScript(const std::string& text);
std::vector<std::string> SplitArgs(const std::string& line, bool* ok = nullptr);

// A resolved script target.
struct Target {
  Object* object = nullptr;
  Component* component = nullptr;  // for "@Component.field" naming a plain field
  std::string field;
};

class Driver {
 public:
  // Renders the current frame to a PNG file; set by the renderer.
  static inline std::function<bool(const std::string& path, std::string* error)> screenshot;
  // Whether a tap at the target's place would reach it (not covered by a
  // blocker); set by the UI layer. Without it every shown target is tappable.
  static inline std::function<bool(Object*)> reachable;
  // Paces frames in real-time mode (sleeps to the frame rate); set by the app.
  static inline std::function<void()> pace;
  // Whether no exchange with a server is in flight; set by the network
  // layer. Without it the game counts as idle.
  static inline std::function<bool()> idle;
  // How long (real seconds) `advance` and `screenshot` wait for the game to be idle.
  static inline double idleSeconds = 60;

  // Runs the script to the end; 0 on success, 1 with a message naming the
  // failing step and line otherwise.
  int Run(const std::vector<ScriptStep>& steps, std::string* failure);

  static Target Resolve(const std::string& text);
  // The "**/NAME[/rest]" lookup.
  static Object* FindShownAnywhere(const std::string& path);
  // Whether a resolved target is shown (see wait-shown).
  static bool Shown(const Target& t);
  // Runs frames until `cond` holds (true) or `seconds` of real time pass.
  bool WaitFor(const std::function<bool()>& cond, double seconds);
  // Taps `o` as a player would where a tap reaches it (pointer state and
  // events alike), else straight to its handlers; false when it takes no taps.
  static bool Tap(Object* o);
  static std::string ShownText(const Target& t);
  static bool AnyTextContains(const std::string& needle);

 private:
  bool RunStep(const ScriptStep& step, std::string* why);
  size_t previous_step_log_ = 0;
};

}  // namespace lantern
