/*
 * Plays a text script against the running game. ParseScript cuts the text into steps, Run takes
 * them in order, and RunStep finds the handler for a step's first word in a table. Handlers get
 * their arguments in a StepCall and turn target words into objects or fields through
 * Driver::Resolve. Those that wait use WaitFor, which runs engine frames until a condition holds
 * or the time is up, and they resolve the target anew on each try, so something that appears
 * meanwhile is found. The first failing step ends the script, and its reason travels back through
 * the why string.
 */
#include "engine/loop/driver.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace lantern {

// Splits at spaces and tabs, except inside quotes. A quoted part may touch plain text: "a b"c is
// the single argument a bc. With an unclosed quote the words read so far are still returned, and
// ok is set to false.
std::vector<std::string> SplitArgs(const std::string& line, bool* ok) {
  std::vector<std::string> out;
  std::string cur;
  bool in_quote = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (in_quote) {
      // Inside quotes a backslash escapes only a quote or another backslash; before any other
      // character it is kept as it is.
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur.push_back(line[++i]);
      } else if (c == '"') {
        in_quote = false;
      } else {
        cur.push_back(c);
      }
    } else if (c == '"') {
      in_quote = true;
      // The opening quote alone starts an argument, so a pair of quotes with nothing between them
      // gives an empty argument instead of none.
      have = true;
    } else if (c == ' ' || c == '\t') {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur.push_back(c);
      have = true;
    }
  }
  if (have) out.push_back(cur);
  if (ok) *ok = !in_quote;
  return out;
}

ScriptParse ParseScript(const std::string& text) {
  ScriptParse r;
  int n = 0;
  size_t start = 0;
  // Equality is allowed so that an empty text, or the empty rest after a final newline, passes
  // once as a blank line.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    ++n;
    // Scripts with Windows line ends would otherwise carry the carriage return into the last
    // argument.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // Only a # at the start of a line makes a comment; further on it belongs to an argument.
    if (first != std::string::npos && line[first] != '#') {
      bool ok = true;
      auto args = SplitArgs(line, &ok);
      if (!ok) {
        r.error = "line " + std::to_string(n) + ": unclosed quote: " + line;
        return r;
      }
      // The line has a non-blank character and its quotes are closed, so args holds at least the
      // step's name. RunStep relies on that when it reads args[0].
      r.steps.push_back({n, line.substr(first), std::move(args)});
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return r;
}

namespace {

// Each match replaces the one before, so the last in the order of ForEachActive wins; the callers
// take it as the one on top.
template <class T>
T* Topmost(const std::function<bool(T*)>& ok) {
  T* found = nullptr;
  World::Get().ForEachActive([&](Object* o) {
    for (auto& c : o->components()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->isActiveAndEnabled() && ok(t)) found = t;
    }
  });
  return found;
}

// A missing argument is no error and leaves out at the default the caller put there. Otherwise the
// whole word must be a number of zero or more: 1.5 passes, 1.5s fails at the s, and so does -1.
bool ParseSeconds(const std::vector<std::string>& args, size_t i, double& out) {
  if (args.size() <= i) return true;
  char* end = nullptr;
  out = std::strtod(args[i].c_str(), &end);
  return end && *end == 0 && out >= 0;
}

}  // namespace

Object* Driver::FindShownAnywhere(const std::string& path) {
  // The first name anywhere under the loaded scenes, the rest below it; of
  // several, the one drawn last (on top).
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  if (first.empty()) return nullptr;
  Object* found = nullptr;
  World::Get().ForEachActive([&](Object* o) {
    if (o->name() != first) return;
    // An object with the right first name but without the rest of the path is passed over, so
    // another of the same name can still match.
    Object* x = rest.empty() ? o : o->Find(rest);
    if (x && x->activeInHierarchy()) found = x;
  });
  return found;
}

Target Driver::Resolve(const std::string& text) {
  Target t;
  if (text.empty()) return t;
  if (text.rfind("**/", 0) == 0) {
    t.object = FindShownAnywhere(text.substr(3));
    return t;
  }
  if (text[0] != '@') {
    Object* o = World::Get().FindObject(text);
    if (o && o->activeInHierarchy()) t.object = o;
    return t;
  }
  std::string name = text.substr(1);
  size_t dot = name.find('.');
  if (dot == std::string::npos) {
    Button* b = Topmost<Button>([&](Button* b) { return b->IsUsable() && b->onClick.BoundTo(name); });
    if (b) t.object = b->gameObject();
    return t;
  }
  std::string type = name.substr(0, dot), field = name.substr(dot + 1);
  Component* c = Topmost<Component>([&](Component* c) {
    const TypeInfo* info = c->typeInfo();
    return info && info->IsA(type);
  });
  if (!c) return t;
  const FieldInfo* f = c->typeInfo()->FindField(field);
  if (!f) return t;
  // A field that leads to an object stands for that object. When there is none, the component and
  // the field's name are returned, and Shown and ShownText read the value through save.
  if (Object* target = f->target(*c)) {
    if (target->activeInHierarchy()) t.object = target;
    return t;
  }
  t.component = c;
  t.field = field;
  return t;
}

bool Driver::Tap(Object* o) {
  if (!o || PointerHandlersOf(o).empty()) return false;
  // Where a tap at the target's place would reach it, the tap goes the way
  // of a real one; otherwise (covered, or no place on the canvas) straight
  // to its handlers. Either way the touch state sees a tap.
  if (auto at = TapPoint(o); at && PointerTarget(HitTest(*at)) == o) {
    DispatchPointer(PointerPhase::Down, *at);
    DispatchPointer(PointerPhase::Up, *at);
    return true;
  }
  return TapDirectly(o);
}

std::string Driver::ShownText(const Target& t) {
  if (t.component) {
    const FieldInfo* f = t.component->typeInfo()->FindField(t.field);
    return f ? f->save(*t.component).AsString() : std::string();
  }
  if (!t.object) return {};
  // An input field on the object itself goes first, so the step sees what the field holds and not
  // some other text below it.
  if (auto* in = t.object->GetComponent<InputField>()) return in->text();
  if (auto* tx = t.object->GetComponentInChildren<Text>()) return tx->PlainText();
  return {};
}

bool Driver::AnyTextContains(const std::string& needle) {
  return Topmost<Text>([&](Text* t) { return t->PlainText().find(needle) != std::string::npos; }) != nullptr;
}

// The limit is real time from the steady clock, not the game's Clock, so it holds whatever a
// virtual clock does. The result is also false when the engine is asked to quit while waiting.
bool Driver::WaitFor(const std::function<bool()>& cond, double seconds) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Tested before quit and time, so what the last frame brought about still counts.
    if (cond()) return true;
    if (Engine::Get().quitRequested()) return false;
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waited > seconds) return false;
    Engine::Get().RunFrame();
    if (pace) pace();
  }
}

bool Driver::Shown(const Target& t) {
  if (t.object) return t.object->activeInHierarchy();
  if (!t.component) return false;
  // A reference field that reads none names nothing: gone.
  const FieldInfo* f = t.component->typeInfo()->FindField(t.field);
  return f && !f->save(*t.component).IsNull();
}

namespace {

// What one step handler gets: the step's words, the seconds it may wait
// (its optional argument, default 10) and the place for its failure.
struct StepCall {
  Driver& driver;
  const std::vector<std::string>& a;
  // Must not be null: failing steps write their reason through it.
  std::string* why;
  double secs = 10;
  size_t logFrom = 0;  // the first log line of the previous step
  // The count includes the step's name, so Need(2) asks for one argument after it.
  bool Need(size_t n) {
    if (a.size() >= n) return true;
    *why = "missing argument";
    return false;
  }
  bool SecondsAt(size_t i, double def = 10) {
    // Set before parsing, because ParseSeconds leaves it alone when the argument is absent. It
    // fails only on an argument that is there, so the message can quote a[i].
    secs = def;
    if (ParseSeconds(a, i, secs)) return true;
    *why = "bad seconds '" + a[i] + "'";
    return false;
  }
  bool Fail(std::string msg) {
    *why = std::move(msg);
    return false;
  }
};

using StepFn = bool (*)(StepCall&);

bool WaitShown(StepCall& c, bool shown) {
  if (!c.Need(2) || !c.SecondsAt(2)) return false;
  // A target that cannot be resolved counts as not shown, so wait-gone passes at once for
  // something that never existed.
  if (c.driver.WaitFor([&] { return Driver::Shown(Driver::Resolve(c.a[1])) == shown; }, c.secs)) return true;
  return c.Fail("target " + c.a[1] + (shown ? " not shown" : " still shown"));
}

bool ExpectShown(StepCall& c, bool shown) {
  if (!c.Need(2)) return false;
  if (Driver::Shown(Driver::Resolve(c.a[1])) == shown) return true;
  return c.Fail("target " + c.a[1] + (shown ? " is not shown" : " is shown"));
}

// Both forms need a shown button, so a hidden one fails expect-unusable too. An unusable button
// must be named by path or by @Type.field, since the @Name form of Resolve finds only usable ones.
bool ExpectUsable(StepCall& c, bool usable) {
  if (!c.Need(2)) return false;
  Target t = Driver::Resolve(c.a[1]);
  Button* b = t.object ? t.object->GetComponent<Button>() : nullptr;
  if (!b) return c.Fail("target " + c.a[1] + " is no shown button");
  if (b->IsUsable() == usable) return true;
  return c.Fail("button " + c.a[1] + (usable ? " is not usable" : " is usable"));
}

// Waits until the target is an object and the reachable hook, if set, accepts it. With required
// false (tap-if) a missing target is no failure, but the step still waits its full time first, 10
// seconds by default. An object that takes no taps is passed over in the same way.
bool Tap(StepCall& c, bool required) {
  if (!c.Need(2) || !c.SecondsAt(2)) return false;
  Object* hit = nullptr;
  bool found = c.driver.WaitFor(
      [&] {
        Target t = Driver::Resolve(c.a[1]);
        if (!t.object) return false;
        if (Driver::reachable && !Driver::reachable(t.object)) return false;
        hit = t.object;
        return true;
      },
      c.secs);
  if (!found) return required ? c.Fail("target " + c.a[1] + " not found or not tappable") : true;
  if (!Driver::Tap(hit) && required) return c.Fail("target " + c.a[1] + " takes no taps");
  // Gives the game a frame to act on the tap before the next step looks at it.
  Engine::Get().RunFrame();
  return true;
}

// Whether `cond` stays false for the whole `seconds` (checked once at 0).
bool NeverFor(StepCall& c, const std::function<bool()>& cond) {
  // WaitFor also gives false when quit is requested, and that counts here as the condition never
  // having held.
  return !c.driver.WaitFor(cond, c.secs);
}

// Runs frames until no exchange with a server is in flight.
bool WaitIdle(StepCall& c) {
  // Without an idle hook there is nothing to ask, and the step goes on at once.
  if (!Driver::idle || c.driver.WaitFor(Driver::idle, Driver::idleSeconds)) return true;
  return c.Fail("requests still in flight after " + std::to_string(int(Driver::idleSeconds)) + " s");
}

// The whole word must be a finite number, and out is written only on success. Negative values
// pass, unlike in ParseSeconds, since a drag or scroll can go either way.
bool ParseFloat(const std::string& s, float* out) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (!end || *end || !std::isfinite(v)) return false;
  *out = float(v);
  return true;
}

const std::map<std::string, StepFn, std::less<>>& Steps() {
  // Built once, at the first call. The handlers capture nothing, which lets them convert to the
  // plain function pointer StepFn; what they need comes in through StepCall.
  static const std::map<std::string, StepFn, std::less<>> steps = {
      {"wait-scene",
       [](StepCall& c) {
         if (!c.Need(2) || !c.SecondsAt(2)) return false;
         if (c.driver.WaitFor([&] { return World::Get().IsLoaded(c.a[1]); }, c.secs)) return true;
         return c.Fail("scene " + c.a[1] + " not loaded");
       }},
      {"wait-log",
       [](StepCall& c) {
         if (!c.Need(2) || !c.SecondsAt(2)) return false;
         // Searches from index 0, so a kept line logged before this step, even before the script,
         // satisfies it at once.
         if (c.driver.WaitFor([&] { return Log::ContainsSince(c.a[1], 0); }, c.secs)) return true;
         return c.Fail("no log line contains \"" + c.a[1] + "\"");
       }},
      {"wait-text",
       [](StepCall& c) {
         if (!c.Need(2) || !c.SecondsAt(2)) return false;
         if (c.driver.WaitFor([&] { return Driver::AnyTextContains(c.a[1]); }, c.secs)) return true;
         return c.Fail("no shown text contains \"" + c.a[1] + "\"");
       }},
      {"expect-no-text",
       [](StepCall& c) {
         // With the default of 0 seconds only the present moment is checked; a longer time must
         // pass in full without the text showing up.
         if (!c.Need(2) || !c.SecondsAt(2, 0)) return false;
         if (NeverFor(c, [&] { return Driver::AnyTextContains(c.a[1]); })) return true;
         return c.Fail("a shown text contains \"" + c.a[1] + "\"");
       }},
      {"expect-no-log",
       [](StepCall& c) {
         if (!c.Need(2) || !c.SecondsAt(2, 0)) return false;
         // Starts at the first line of the previous step, so a line caused by that step is caught
         // while older ones are not held against this one.
         size_t from = c.logFrom;
         if (NeverFor(c, [&] { return Log::ContainsSince(c.a[1], from); })) return true;
         return c.Fail("a log line contains \"" + c.a[1] + "\"");
       }},
      {"wait-shown", [](StepCall& c) { return WaitShown(c, true); }},
      {"wait-gone", [](StepCall& c) { return WaitShown(c, false); }},
      {"expect-shown", [](StepCall& c) { return ExpectShown(c, true); }},
      {"expect-hidden", [](StepCall& c) { return ExpectShown(c, false); }},
      {"expect-usable", [](StepCall& c) { return ExpectUsable(c, true); }},
      {"expect-unusable", [](StepCall& c) { return ExpectUsable(c, false); }},
      {"tap", [](StepCall& c) { return Tap(c, true); }},
      {"tap-if", [](StepCall& c) { return Tap(c, false); }},
      {"drag",
       [](StepCall& c) {
         if (!c.Need(4)) return false;
         Vec2 d;
         if (!ParseFloat(c.a[2], &d.x) || !ParseFloat(c.a[3], &d.y)) return c.Fail("bad distance");
         // Unlike tap, this takes the target as it is now and does not wait for it to appear.
         Target t = Driver::Resolve(c.a[1]);
         auto at = t.object ? TapPoint(t.object) : std::nullopt;
         if (!at) return c.Fail("target " + c.a[1] + " not found");
         // A finger's drag: down, a few moves a frame apart, up.
         DispatchPointer(PointerPhase::Down, *at);
         constexpr int kSteps = 5;
         for (int i = 1; i <= kSteps; ++i) {
           Engine::Get().RunFrame();
           // Each move is measured from the start point: a distance of 100 goes through 20, 40,
           // 60, 80 and 100, so the finger is already at the end when it lifts.
           DispatchPointerMove(*at + d * (float(i) / kSteps));
         }
         DispatchPointer(PointerPhase::Up, *at + d);
         Engine::Get().RunFrame();
         return true;
       }},
      {"scroll",
       [](StepCall& c) {
         if (!c.Need(3)) return false;
         float dy = 0;
         if (!ParseFloat(c.a[2], &dy)) return c.Fail("bad distance");
         Target t = Driver::Resolve(c.a[1]);
         auto at = t.object ? TapPoint(t.object) : std::nullopt;
         if (!at) return c.Fail("target " + c.a[1] + " not found");
         DispatchScroll(*at, dy);
         Engine::Get().RunFrame();
         return true;
       }},
      {"type",
       [](StepCall& c) {
         if (!c.Need(3)) return false;
         Target t;
         // This step reads no seconds argument, so secs is still 10. The result is not needed,
         // because t tells afterwards whether an object, a field or nothing was found.
         c.driver.WaitFor([&] { return (t = Driver::Resolve(c.a[1])).object || t.component; }, c.secs);
         if (t.component) {
           const FieldInfo* f = t.component->typeInfo()->FindField(t.field);
           LoadContext ctx;
           // The text enters the field as a JSON string through the field's own load function,
           // which may refuse it.
           if (f && f->load(*t.component, json::Value(c.a[2]), ctx)) return true;
           return c.Fail("field " + c.a[1] + " takes no text");
         }
         if (t.object) {
           if (auto* in = t.object->GetComponent<InputField>()) {
             in->SetText(c.a[2]);
             // SetText is followed by the end-of-edit event, so its listeners run as part of the
             // step. They get what the field now holds, not the script's word.
             in->onEndEdit.Invoke(in->text());
             return true;
           }
           if (auto* tx = t.object->GetComponent<Text>()) {
             tx->text = c.a[2];
             return true;
           }
         }
         return c.Fail("target " + c.a[1] + " is not an input");
       }},
      {"expect-text",
       [](StepCall& c) {
         if (!c.Need(3) || !c.SecondsAt(3, 0)) return false;
         Target t;
         std::string shown;
         // The step passes when the shown text contains the wanted one; it need not be equal. The
         // last target and text stay in t and shown, so the messages below can tell a missing
         // target from a wrong text.
         bool found = c.driver.WaitFor(
             [&] {
               t = Driver::Resolve(c.a[1]);
               shown = Driver::ShownText(t);
               return (t.object || t.component) && shown.find(c.a[2]) != std::string::npos;
             },
             c.secs);
         if (found) return true;
         if (!t.object && !t.component) return c.Fail("target " + c.a[1] + " not found");
         return c.Fail("text is \"" + shown + "\"");
       }},
      {"wait",
       [](StepCall& c) {
         if (!c.Need(2) || !c.SecondsAt(1)) return false;
         double until = Clock::Get().Monotonic() + c.secs;
         // The wait is counted on the game's Clock but limited in real time, so 60 more seconds
         // leave room for a game clock that runs slower. The step passes in either case.
         c.driver.WaitFor([&] { return Clock::Get().Monotonic() >= until; }, c.secs + 60);
         return true;
       }},
      {"advance",
       [](StepCall& c) {
         if (!c.Need(2) || !c.SecondsAt(1)) return false;
         if (!Clock::Get().IsVirtual()) return c.Fail("advance needs --virtual-clock");
         // A reply the server computed at the old time, landing after the
         // move, would count its times left from the new one (and a server
         // on the client's clock would have answered for the wrong moment):
         // the clock moves only between exchanges.
         if (!WaitIdle(c)) return false;
         Engine::Get().Advance(c.secs);
         return true;
       }},
      {"screenshot",
       [](StepCall& c) {
         if (!c.Need(2)) return false;
         if (!Driver::screenshot) return c.Fail("no renderer to take screenshots");
         // The picture shows the replies that are on their way, and writing
         // it (a long frame) does not keep a request waiting half sent.
         if (!WaitIdle(c)) return false;
         std::string err;
         if (!Driver::screenshot(c.a[1], &err)) return c.Fail(err);
         Log::Info("Screenshot " + c.a[1]);
         return true;
       }},
      {"quit",
       [](StepCall&) {
         // Only makes the request; Run sees it after this step and returns 0 without taking the
         // remaining ones.
         Engine::Get().Quit();
         return true;
       }},
  };
  return steps;
}

}  // namespace

bool Driver::RunStep(const ScriptStep& step, std::string* why) {
  auto it = Steps().find(step.args[0]);
  if (it == Steps().end()) {
    *why = "unknown step";
    return false;
  }
  StepCall call{*this, step.args, why};
  call.logFrom = previous_step_log_;
  return it->second(call);
}

// Returns 0 when the steps pass, or when quit is requested after a step that passed, and 1 at the
// first failure, which is logged and copied to failure if that is given.
int Driver::Run(const std::vector<ScriptStep>& steps, std::string* failure) {
  size_t step_log = Log::Count();
  for (auto& s : steps) {
    std::string why;
    previous_step_log_ = step_log;
    step_log = Log::Count();
    if (!RunStep(s, &why)) {
      std::string msg = "script line " + std::to_string(s.line) + ": " + s.text + ": " + why;
      Log::Error(msg);
      if (failure) *failure = msg;
      return 1;
    }
    if (Engine::Get().quitRequested()) return 0;
  }
  return 0;
}

}  // namespace lantern
