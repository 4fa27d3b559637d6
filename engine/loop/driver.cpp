#include "engine/loop/driver.h"

#include <chrono>
#include <cstdlib>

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

std::vector<std::string> SplitArgs(const std::string& line, bool* ok) {
  std::vector<std::string> out;
  std::string cur;
  bool in_quote = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (in_quote) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur.push_back(line[++i]);
      } else if (c == '"') {
        in_quote = false;
      } else {
        cur.push_back(c);
      }
    } else if (c == '"') {
      in_quote = true;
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
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') {
      bool ok = true;
      auto args = SplitArgs(line, &ok);
      if (!ok) {
        r.error = "line " + std::to_string(n) + ": unclosed quote: " + line;
        return r;
      }
      r.steps.push_back({n, line.substr(first), std::move(args)});
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return r;
}

namespace {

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

bool ParseSeconds(const std::vector<std::string>& args, size_t i, double& out) {
  if (args.size() <= i) return true;
  char* end = nullptr;
  out = std::strtod(args[i].c_str(), &end);
  return end && *end == 0 && out >= 0;
}

}  // namespace

Target Driver::Resolve(const std::string& text) {
  Target t;
  if (text.empty()) return t;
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
  if (auto* in = t.object->GetComponent<InputField>()) return in->text();
  if (auto* tx = t.object->GetComponentInChildren<Text>()) return tx->PlainText();
  return {};
}

bool Driver::AnyTextContains(const std::string& needle) {
  return Topmost<Text>([&](Text* t) { return t->PlainText().find(needle) != std::string::npos; }) != nullptr;
}

bool Driver::WaitFor(const std::function<bool()>& cond, double seconds) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (cond()) return true;
    if (Engine::Get().quitRequested()) return false;
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waited > seconds) return false;
    Engine::Get().RunFrame();
    if (pace) pace();
  }
}

bool Driver::RunStep(const ScriptStep& step, std::string* why) {
  const auto& a = step.args;
  const std::string& cmd = a[0];
  double secs = 10;
  auto need = [&](size_t n) {
    if (a.size() < n) {
      *why = "missing argument";
      return false;
    }
    return true;
  };
  auto seconds_at = [&](size_t i) {
    if (!ParseSeconds(a, i, secs)) {
      *why = "bad seconds '" + a[i] + "'";
      return false;
    }
    return true;
  };
  if (cmd == "wait-scene") {
    if (!need(2) || !seconds_at(2)) return false;
    if (WaitFor([&] { return World::Get().IsLoaded(a[1]); }, secs)) return true;
    *why = "scene " + a[1] + " not loaded";
    return false;
  }
  if (cmd == "wait-log") {
    if (!need(2) || !seconds_at(2)) return false;
    if (WaitFor([&] { return Log::ContainsSince(a[1], 0); }, secs)) return true;
    *why = "no log line contains \"" + a[1] + "\"";
    return false;
  }
  if (cmd == "wait-text") {
    if (!need(2) || !seconds_at(2)) return false;
    if (WaitFor([&] { return AnyTextContains(a[1]); }, secs)) return true;
    *why = "no shown text contains \"" + a[1] + "\"";
    return false;
  }
  if (cmd == "tap" || cmd == "tap-if") {
    if (!need(2) || !seconds_at(2)) return false;
    Object* hit = nullptr;
    bool found = WaitFor(
        [&] {
          Target t = Resolve(a[1]);
          if (!t.object) return false;
          if (reachable && !reachable(t.object)) return false;
          hit = t.object;
          return true;
        },
        secs);
    if (!found) {
      if (cmd == "tap-if") return true;
      *why = "target " + a[1] + " not found or not tappable";
      return false;
    }
    if (!Tap(hit) && cmd == "tap") {
      *why = "target " + a[1] + " takes no taps";
      return false;
    }
    Engine::Get().RunFrame();
    return true;
  }
  if (cmd == "type") {
    if (!need(3)) return false;
    Target t;
    WaitFor([&] { return (t = Resolve(a[1])).object || t.component; }, secs);
    if (t.component) {
      const FieldInfo* f = t.component->typeInfo()->FindField(t.field);
      LoadContext ctx;
      if (f && f->load(*t.component, json::Value(a[2]), ctx)) return true;
      *why = "field " + a[1] + " takes no text";
      return false;
    }
    if (t.object) {
      if (auto* in = t.object->GetComponent<InputField>()) {
        in->SetText(a[2]);
        in->onEndEdit.Invoke(in->text());
        return true;
      }
      if (auto* tx = t.object->GetComponent<Text>()) {
        tx->text = a[2];
        return true;
      }
    }
    *why = "target " + a[1] + " is not an input";
    return false;
  }
  if (cmd == "expect-text") {
    if (!need(3)) return false;
    Target t = Resolve(a[1]);
    if (!t.object && !t.component) {
      *why = "target " + a[1] + " not found";
      return false;
    }
    std::string shown = ShownText(t);
    if (shown.find(a[2]) != std::string::npos) return true;
    *why = "text is \"" + shown + "\"";
    return false;
  }
  if (cmd == "wait") {
    if (!need(2) || !seconds_at(1)) return false;
    double until = Clock::Get().Monotonic() + secs;
    WaitFor([&] { return Clock::Get().Monotonic() >= until; }, secs + 60);
    return true;
  }
  if (cmd == "advance") {
    if (!need(2) || !seconds_at(1)) return false;
    if (!Clock::Get().IsVirtual()) {
      *why = "advance needs --virtual-clock";
      return false;
    }
    Engine::Get().Advance(secs);
    return true;
  }
  if (cmd == "screenshot") {
    if (!need(2)) return false;
    if (!screenshot) {
      *why = "no renderer to take screenshots";
      return false;
    }
    std::string err;
    if (screenshot(a[1], &err)) {
      Log::Info("Screenshot " + a[1]);
      return true;
    }
    *why = err;
    return false;
  }
  if (cmd == "quit") {
    Engine::Get().Quit();
    return true;
  }
  *why = "unknown step";
  return false;
}

int Driver::Run(const std::vector<ScriptStep>& steps, std::string* failure) {
  for (auto& s : steps) {
    std::string why;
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
