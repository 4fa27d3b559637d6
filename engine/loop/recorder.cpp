#include "engine/loop/recorder.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/input_field.h"

namespace lantern {

namespace {

struct Session {
  std::FILE* file = nullptr;
  double last = 0;  // monotonic seconds of the last recorded step
  std::set<std::string> scenes;
  Subscription hook;
};

std::unique_ptr<Session>& Current() {
  static std::unique_ptr<Session> s;
  return s;
}

void Line(const std::string& text) {
  Session* s = Current().get();
  if (!s || !s->file) return;
  std::fputs((text + "\n").c_str(), s->file);
  std::fflush(s->file);
}

// The pause since the last step, as a wait (short ones are left out: taps
// wait for their target anyway).
void Pause() {
  Session* s = Current().get();
  double now = Clock::Get().Monotonic();
  double gap = std::round((now - s->last) * 10) / 10;
  s->last = now;
  if (gap >= 0.2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "wait %.1f", gap);
    Line(buf);
  }
}

// New scenes since the last look become wait-scene steps, which hold a
// replay until the scene the player saw has loaded.
void LookAtScenes() {
  Session* s = Current().get();
  if (!s) return;
  std::set<std::string> now;
  for (Scene* sc : World::Get().scenes()) now.insert(sc->name());
  for (const std::string& n : now)
    if (!s->scenes.count(n)) {
      s->last = Clock::Get().Monotonic();
      Line("wait-scene " + SessionRecorder::Word(n) + " 60");
    }
  s->scenes = std::move(now);
}

}  // namespace

std::string SessionRecorder::Word(const std::string& s) {
  if (!s.empty() && s.find_first_of(" \t\"\\#") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c == '\n' ? ' ' : c);
  }
  return out + "\"";
}

bool SessionRecorder::Start(const std::string& path, std::string* error) {
  Stop();
  auto s = std::make_unique<Session>();
  s->file = std::fopen(path.c_str(), "w");
  if (!s->file) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  s->last = Clock::Get().Monotonic();
  Current() = std::move(s);
  Line("# A recorded session: replay with lantern --headless --virtual-clock --script FILE");
  LookAtScenes();
  Current()->hook = Engine::Get().AddHook(Phase::Gui, LookAtScenes);
  onPointerClick = [](Object* o) {
    LookAtScenes();
    Pause();
    Line("tap " + Word(o->Path()) + " 30");
  };
  InputField::onAnyEndEdit = [](InputField& f) {
    LookAtScenes();
    Pause();
    if (f.masked) {
      // A secret never goes into a file anyone may be sent: the replay
      // needs it typed in by whoever replays.
      Line("# a password was typed here: replace PASSWORD to replay");
      Line("type " + Word(f.gameObject()->Path()) + " PASSWORD");
      return;
    }
    Line("type " + Word(f.gameObject()->Path()) + " " + Word(f.text()));
  };
  return true;
}

void SessionRecorder::Stop() {
  auto& s = Current();
  if (!s) return;
  onPointerClick = nullptr;
  InputField::onAnyEndEdit = nullptr;
  s->hook.Reset();
  if (s->file) std::fclose(s->file);
  s.reset();
}

bool SessionRecorder::recording() {
  return Current() != nullptr;
}

}  // namespace lantern
