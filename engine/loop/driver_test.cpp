/*
 * Plays short scripts against panels built from JSON, on the engine's virtual clock, so a wait of
 * seconds costs only frames. ParseScript turns the text into steps, Driver::Run plays them, and
 * the tests read the return code, the failure text and the state of the components. The engine and
 * the driver's static hooks are shared by the whole process, so tests that use them begin and end
 * with ResetForTest. The last test closes the circle: it records presses and typing to a file,
 * then parses and replays that file.
 */
#include "engine/loop/driver.h"

#include <gtest/gtest.h>

#include "engine/assets/read_file.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/loop/recorder.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/hit_testing.h"
#include "engine/ui/input_field.h"

namespace lantern {
namespace {

TEST(Script, SplitsQuotedArgumentsAndSkipsComments) {
  auto p = ParseScript(
      "# intro\n  tap @OnClickOK\r\ntype @PanelInputName.Name \"Ann Lee\"\n\nexpect-text A/B \"say "
      "\\\"hi\\\"\"\n");
  ASSERT_TRUE(p.error.empty());
  ASSERT_EQ(p.steps.size(), 3u);
  EXPECT_EQ(p.steps[0].line, 2);
  EXPECT_EQ(p.steps[0].args, (std::vector<std::string>{"tap", "@OnClickOK"}));
  EXPECT_EQ(p.steps[1].args[2], "Ann Lee");
  EXPECT_EQ(p.steps[2].args[2], "say \"hi\"");
  EXPECT_FALSE(ParseScript("type x \"open\n").error.empty());
}

TEST(Script, WaitRunsTheGameForThatLong) {
  Engine::Get().ResetForTest();
  double start = Clock::Get().Monotonic();
  std::string failure;
  EXPECT_EQ(Driver().Run(ParseScript("wait 2\n").steps, &failure), 0) << failure;
  EXPECT_GE(Clock::Get().Monotonic() - start, 2.0);
  // The wait ends on a frame boundary, so it may overshoot; 0.1 s leaves room for about six frames
  // of 1/60 s.
  EXPECT_LT(Clock::Get().Monotonic() - start, 2.1);
  // A duration that is no number fails the step rather than counting as zero.
  EXPECT_EQ(Driver().Run(ParseScript("wait soon\n").steps, &failure), 1);
  Engine::Get().ResetForTest();
}

// The clock moves, and pictures are taken, between exchanges: `advance` and
// `screenshot` wait for the game to be idle (frames run meanwhile), and fail
// when it never is.
TEST(Script, AdvanceAndScreenshotWaitUntilNoExchangeIsInFlight) {
  Engine::Get().ResetForTest();
  int busy_frames = 5;
  // The count falls only when a frame runs, so a driver that polled idle without running frames
  // would never see it reach 0. The handle must stay alive, since destroying it removes the hook.
  auto frames = Engine::Get().AddHook(Phase::Early, [&] {
    if (busy_frames > 0) --busy_frames;
  });
  double idle_at = -1;
  Driver::idle = [&] {
    // Keeps the first moment the game was idle; -1 means not yet.
    if (busy_frames == 0 && idle_at < 0) idle_at = Clock::Get().Monotonic();
    return busy_frames == 0;
  };
  const double start = Clock::Get().Monotonic();
  std::string failure;
  EXPECT_EQ(Driver().Run(ParseScript("advance 100\n").steps, &failure), 0) << failure;
  EXPECT_EQ(busy_frames, 0);
  EXPECT_GT(idle_at, start);                             // frames ran while it waited
  // Measured from idle_at, not from start: had the clock jumped while still busy, idle_at would
  // lie after the jump and the difference would fall short of 100.
  EXPECT_GE(Clock::Get().Monotonic() - idle_at, 100.0);  // and the move came after them

  int busy_at_shot = -1;
  Driver::screenshot = [&](const std::string&, std::string*) {
    busy_at_shot = busy_frames;
    return true;
  };
  // Busy again, so the picture has to wait three frames of its own; the shot notes the count it
  // saw.
  busy_frames = 3;
  EXPECT_EQ(Driver().Run(ParseScript("screenshot x.png\n").steps, &failure), 0) << failure;
  EXPECT_EQ(busy_at_shot, 0);

  Driver::idle = [] { return false; };
  // Cuts the default limit of 60 s, as both steps below wait it out in full.
  Driver::idleSeconds = 0.2;
  for (const char* step : {"advance 100\n", "screenshot x.png\n"}) {
    EXPECT_EQ(Driver().Run(ParseScript(step).steps, &failure), 1) << step;
    EXPECT_NE(failure.find("in flight"), std::string::npos) << failure;
  }
  Engine::Get().ResetForTest();
  // The hooks above captured locals of this test by reference, so the reset has to drop them
  // before those locals go.
  EXPECT_FALSE(Driver::idle);
}

// Counts the clicks that reach it and refers to an input field, which gives the scripts both an
// "@Method" and an "@Component.field" target. The registration below supplies the names that JSON
// and scripts use.
class Clicker : public Component {
 public:
  int clicks = 0;
  Ref<InputField> Name;
  void OnClickOK() { ++clicks; }
};
LANTERN_TYPE(Clicker) {
  t.Field("Name", &Clicker::Name);
  t.Method("OnClickOK", &Clicker::OnClickOK);
}

TEST(Script, TargetsByMethodAndComponentField) {
  LANTERN_ADD_TYPE(Clicker);
  Engine::Get().ResetForTest();
  // The onClick target "." stands for the document's root, not the button: the Clicker with
  // OnClickOK sits on Panel. Hidden is bound to the same method but inactive, so the lookup has to
  // pass over it and find Ok.
  auto doc = *json::Parse(R"({"name":"Panel","components":[{"type":"Clicker","Name":"Name"}],"children":[
      {"name":"Name","components":[{"type":"InputField","characterLimit":4}]},
      {"name":"Hidden","active":false,"components":[{"type":"Button","onClick":[{"target":".","method":"OnClickOK"}]}]},
      {"name":"Ok","components":[{"type":"Button","onClick":[{"target":".","method":"OnClickOK"}]}]}]})")
                  .value;
  Object* panel = Instantiate(doc, nullptr);
  Target t = Driver::Resolve("@OnClickOK");
  ASSERT_EQ(t.object, panel->Find("Ok"));
  Driver::Tap(t.object);
  EXPECT_EQ(panel->GetComponent<Clicker>()->clicks, 1);
  // With Ok not interactable and Hidden inactive, no usable button is bound to the method, and the
  // target resolves to null.
  panel->Find("Ok")->GetComponent<Button>()->interactable = false;
  EXPECT_EQ(Driver::Resolve("@OnClickOK").object, nullptr);

  Driver d;
  std::string failure;
  auto script =
      ParseScript("type @Clicker.Name Annabel\nexpect-text @Clicker.Name Anna\nexpect-text Panel/Name Bob\n");
  EXPECT_EQ(d.Run(script.steps, &failure), 1);
  EXPECT_EQ(panel->Find("Name")->GetComponent<InputField>()->text(), "Anna");
  EXPECT_NE(failure.find("line 3"), std::string::npos) << failure;
  Engine::Get().ResetForTest();
}

// With seconds, expect-text waits for the text (a reply still to come);
// without, it looks once.
TEST(Script, ExpectTextWaitsForTheTextWhenGivenSeconds) {
  Engine::Get().ResetForTest();
  Object* panel = Instantiate(
      *json::Parse(R"({"name":"Panel","children":[{"name":"Count","components":[{"type":"InputField"}]}]})")
           .value,
      nullptr);
  auto* count = panel->Find("Count")->GetComponent<InputField>();
  count->SetText("x2");
  int frames = 0;
  // The reply comes in the 30th frame, half a second in on the virtual clock.
  auto reply = Engine::Get().AddHook(Phase::Early, [&] {
    if (++frames == 30) count->SetText("x1");
  });
  // The order matters, as the cases share the field and the frame count: the first must look while
  // the text is still "x2", and the second then waits for the reply. By the last case "x1" is
  // shown, so only the malformed seconds can make it fail.
  struct Case {
    const char* script;
    bool ok;
  } cases[] = {
      {"expect-text Panel/Count x1\n", false},      {"expect-text Panel/Count x1 5\n", true},
      {"expect-text Panel/Count x3 0.2\n", false},  {"expect-text Panel/Nope x1 0.2\n", false},
      {"expect-text Panel/Count x1 soon\n", false},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(Driver().Run(ParseScript(c.script).steps, &failure), c.ok ? 0 : 1) << c.script << failure;
  }
  // Shows that the second case passed by waiting, not because the text was there from the start.
  EXPECT_GE(frames, 30);
  Engine::Get().ResetForTest();
}

// Holds a reference to a whole object, so "@Holder.figure" resolves to that object and reads none
// once it is destroyed.
class Holder : public Component {
 public:
  Ref<Object> figure;
};
LANTERN_TYPE(Holder) {
  t.Field("figure", &Holder::figure);
}

// A panel with a scrolling list of rows named after their ids, a figure
// held by a reference field, a usable and an unusable button.
const char* kListPanel = R"({"name":"Panel","rect":{"size":[1080,1920]},
  "components":[{"type":"Holder","figure":"Figure"},{"type":"Clicker"}],"children":[
  {"name":"Figure"},
  {"name":"List","rect":{"size":[400,400]},"components":[{"type":"Image"},{"type":"ScrollRect","content":"List/Content"}],
   "children":[{"name":"Content","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"size":[0,1000]},
     "children":[
       {"name":"G_Action_6000010","rect":{"anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],"size":[400,100]},
        "components":[{"type":"Image"},{"type":"Button","onClick":[{"target":".","method":"OnClickOK"}]}]},
       {"name":"G_Action_6000020","pos":[0,-100],"rect":{"anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],"size":[400,100]},
        "components":[{"type":"Image"},{"type":"Button","interactable":false}]}]}]}]})";

TEST(Script, ShownGoneUsableNoTextNoLogDragAndScroll) {
  LANTERN_ADD_TYPE(Holder);
  LANTERN_ADD_TYPE(Clicker);
  Engine::Get().ResetForTest();
  Object* panel = Instantiate(*json::Parse(kListPanel).value, nullptr);
  // Runs the pending Start calls before a script touches the panel.
  Engine::Get().RunFrame();
  // The cases run in order on one panel; only the last one taps, which accounts for the single
  // click checked after the loop.
  struct Case {
    const char* script;
    bool ok;
  } cases[] = {
      {"expect-shown **/G_Action_6000010\nexpect-shown **/Content/G_Action_6000020\nexpect-hidden **/Nope\n",
       true},
      {"expect-shown **/Nope\n", false},
      {"expect-usable **/G_Action_6000010\nexpect-unusable **/G_Action_6000020\n", true},
      {"expect-usable **/G_Action_6000020\n", false},
      {"expect-shown @Holder.figure\nwait-shown Panel/Figure 1\n", true},
      {"wait-gone @Holder.figure 0.2\n", false},
      {"expect-no-text \"Not there\" 0.1\n", true},
      {"expect-no-log \"boom\" 0.1\n", true},
      {"tap **/G_Action_6000010\n", true},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(Driver().Run(ParseScript(c.script).steps, &failure), c.ok ? 0 : 1) << c.script << failure;
  }
  EXPECT_EQ(panel->GetComponent<Clicker>()->clicks, 1);

  // A log line of the step before counts; one of earlier steps does not.
  std::string failure;
  // Written before the run, hence before the wait step began, so expect-no-log must not count it.
  Log::Info("boom once");
  EXPECT_EQ(Driver().Run(ParseScript("wait 0.1\nexpect-no-log boom\n").steps, &failure), 0) << failure;
  auto logs = ParseScript("wait 0.1\nexpect-no-log boom 1\n");
  // The kept frame number may start anywhere between multiples of 10, so the 0.1 s wait (six
  // frames) can miss a line; the further second, sixty frames, cannot.
  auto boom = Engine::Get().AddHook(Phase::Late, [] {
    if (Engine::Get().frame() % 10 == 0) Log::Info("boom again");
  });
  EXPECT_EQ(Driver().Run(logs.steps, &failure), 1);

  // The figure goes: the field reads none.
  DestroyImmediate(panel->Find("Figure"));
  EXPECT_EQ(
      Driver().Run(ParseScript("wait-gone @Holder.figure 1\nexpect-hidden @Holder.figure\n").steps, &failure),
      0)
      << failure;

  // A drag moves the list and is no tap; the wheel moves it back.
  Object* content = panel->Find("List/Content");
  // The drag starts on a usable button, so a release wrongly taken as a tap would raise this
  // count.
  int clicks = panel->GetComponent<Clicker>()->clicks;
  EXPECT_EQ(Driver().Run(ParseScript("drag **/G_Action_6000010 0 200\n").steps, &failure), 0) << failure;
  EXPECT_FLOAT_EQ(content->transform.localPosition.y, 200);
  EXPECT_EQ(panel->GetComponent<Clicker>()->clicks, clicks);
  EXPECT_EQ(Driver().Run(ParseScript("scroll Panel/List 150\n").steps, &failure), 0) << failure;
  // Wheel up lowers the content: 200 - 150 = 50. Content of 1000 in a view of 400 can travel 600,
  // so neither move meets an end.
  EXPECT_FLOAT_EQ(content->transform.localPosition.y, 50);
  Engine::Get().ResetForTest();
}

TEST(Script, TheRecorderWritesTapsTypingAndPausesAsAScriptThatReplays) {
  LANTERN_ADD_TYPE(Clicker);
  Engine::Get().ResetForTest();
  auto doc = *json::Parse(R"({"name":"Panel","components":[{"type":"Clicker","Name":"Name"}],"children":[
      {"name":"Name","rect":{"size":[300,100]},"components":[{"type":"Image"},{"type":"InputField"}]},
      {"name":"Secret","pos":[0,300],"rect":{"size":[300,100]},"components":[{"type":"Image"},{"type":"InputField","masked":true}]},
      {"name":"Ok Button","pos":[0,-300],"rect":{"size":[300,100]},
       "components":[{"type":"Image"},{"type":"Button","onClick":[{"target":".","method":"OnClickOK"}]}]}]})")
                  .value;
  Object* panel = Instantiate(doc, nullptr);
  Engine::Get().RunFrame();
  std::string path = ::testing::TempDir() + "recorded.script";
  ASSERT_TRUE(SessionRecorder::Start(path, nullptr));
  // Down and Up fall on the same point with no frame between, which makes a tap and not a drag. A
  // failed ASSERT leaves only this lambda, not the test.
  auto press = [](Object* o) {
    auto at = TapPoint(o);
    ASSERT_TRUE(at);
    DispatchPointer(PointerPhase::Down, *at);
    DispatchPointer(PointerPhase::Up, *at);
  };
  auto* name = panel->Find("Name")->GetComponent<InputField>();
  press(name->gameObject());
  // The quotes in the text check that the recorder escapes what it writes in a form ParseScript
  // reads back.
  name->SetText("Ann \"Lee\"");
  // 90 frames of 1/60 s make the "wait 1.5" expected below.
  Engine::Get().RunFrames(90);  // a pause of 1.5 s
  press(panel->Find("Secret"));
  panel->Find("Secret")->GetComponent<InputField>()->SetText("hunter2");
  press(panel->Find("Ok Button"));
  // Ends the recording before the file is read back, and keeps the replay from being recorded too.
  SessionRecorder::Stop();
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  // The masked field still gets its type step, but the typed text must not reach the file.
  EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
  auto script = ParseScript(text);
  ASSERT_TRUE(script.error.empty()) << script.error;
  std::vector<std::string> words;
  // Keeps the command and its first argument only; the typed text is checked separately.
  for (auto& st : script.steps) words.push_back(st.args[0] + (st.args.size() > 1 ? " " + st.args[1] : ""));
  // Typing is written when the field's editing ends: at the next press.
  EXPECT_EQ(words,
            (std::vector<std::string>{"wait-scene Base", "tap Panel/Name", "wait 1.5", "type Panel/Name",
                                      "tap Panel/Secret", "type Panel/Secret", "tap Panel/Ok Button"}))
      << text;
  EXPECT_EQ(script.steps[3].args[2], "Ann \"Lee\"");
  EXPECT_EQ(panel->GetComponent<Clicker>()->clicks, 1);

  // The replay does it again.
  name->SetText("");
  std::string failure;
  // Positions 4 and 5 are the tap and the type on Panel/Secret in the list above; a change in the
  // recorded order has to move them too.
  script.steps.erase(script.steps.begin() + 4, script.steps.begin() + 6);  // the password is not in it
  EXPECT_EQ(Driver().Run(script.steps, &failure), 0) << failure;
  EXPECT_EQ(name->text(), "Ann \"Lee\"");
  EXPECT_EQ(panel->GetComponent<Clicker>()->clicks, 2);
  Engine::Get().ResetForTest();
}

}  // namespace
}  // namespace lantern
