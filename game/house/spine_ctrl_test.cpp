// The characters on the virtual clock: the flags and actions of the tap
// base, the walk with its scale and draw order, every behaviour script with
// its timings, the witch's stop, the speech bubble and the picture props.
#include "game/house/spine_ctrl.h"

#include <gtest/gtest.h>

#include "engine/audio/wav_test_util.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "game/audio/sys_music.h"
#include "game/base/local_store.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/house_hooks.h"
#include "game/house/panel_talk.h"
#include "game/house/spine_actions.h"
#include "game/house/sprite_ctrl.h"
#include "game/house/sys_house.h"
#include "game/util/rand_tool.h"

namespace {

using A = Define::ActionType;
using lantern::Engine;
using lantern::Object;
using lantern::Vec2;

// A figure whose animations last a second (spells half a second); "dance" is
// missing on purpose.
const char* kFigure = R"({"width": 200, "height": 400,
  "attachments": {"body": {"width": 100, "height": 300, "y": 150}, "bag": {"width": 40, "height": 40}},
  "slots": [{"name": "body", "attachment": "body"}, {"name": "bag", "attachment": "bag"},
            {"name": "dummy_hatL02", "attachment": "bag"}],
  "skins": {"leather": {"body": "bag"}},
  "animations": {"idle_L": {"duration": 1}, "idle_R": {"duration": 1}, "move_L": {"duration": 1},
                 "move_R": {"duration": 1}, "move2_L": {"duration": 1}, "move2_R": {"duration": 1},
                 "eat_L": {"duration": 1}, "sleep_L": {"duration": 1}, "sleep_R": {"duration": 1},
                 "clean_L": {"duration": 1}, "clean_R": {"duration": 1},
                 "read_L": {"duration": 1}, "read_fail_L": {"duration": 1},
                 "cute_L": {"duration": 1.5}, "spell_L": {"duration": 0.5}, "spell2_L": {"duration": 0.5}}})";

// Each test starts from a reset engine, empty hooks and a fixed seed. The house hooks and the clip
// source only record what they are called with in the members at the end, and the tests compare
// those records. Characters come from Make, their scripts from Script, and time passes only
// through the frames a test runs.
class SpineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().ResetForTest();
    Engine::Get().RunFrame();
    lantern::Audio::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    HouseHooks::ClearAll();
    RandTool::SetSeed(11);
    // Notes each clip asked for and answers with a tenth of a second of sound, so no sound files
    // are needed.
    lantern::ClipSource = [this](const std::string& name) -> std::optional<std::vector<uint8_t>> {
      sounds.push_back(name);
      return lantern::testing::MakeWav(0.1);
    };
    // SpineWork plays its sound through SysMusic::instance and skips it when there is none.
    lantern::World::Get().base()->CreateRoot("SysMusic")->AddComponent<SysMusic>();
    HouseHooks::UsingHouseObj = [this](A type, bool on) { furniture.push_back({type, on}); };
    HouseHooks::OpenTapPanel = [this](BaseInteractive* b, float w, float h) {
      panel = {w, h};
      opened = b;
    };
    HouseHooks::CloseTapPanel = [this] { ++closed; };
  }
  void TearDown() override {
    // The hooks capture this fixture, so they go first: characters destroyed by the engine reset
    // give their furniture back, and that must not be recorded any more.
    HouseHooks::ClearAll();
    lantern::ClipSource = nullptr;
    Engine::Get().ResetForTest();
    lantern::Audio::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
  }

  template <class C = CtrlMan>
  C* Make(const char* name = "Man", Vec2 at = {0, 0}) {
    Object* o = lantern::World::Get().base()->CreateRoot(name);
    o->transform.localPosition = {at.x, at.y, 0};
    // The same as the default BaseScale, so walking along y = 0 leaves the size unchanged.
    o->transform.localScale = {0.45f, 0.45f, 1};
    auto* anim = o->AddComponent<lantern::SkeletonAnimation>();
    std::string err;
    // The skeleton is in place before the controller is added, because the controller's Awake
    // looks for it on the object.
    anim->Initialize(lantern::SkeletonData::Parse(kFigure, &err));
    auto* c = o->AddComponent<C>();
    // The figure has no slot "nope"; SkinsAndSlots relies on that.
    c->strSlotName = {"bag", "dummy_hatL02", "nope"};
    return c;
  }
  template <class S>
  S* Script(SpineCtrl* c, A type) {
    auto* s = c->gameObject()->AddComponent<S>();
    // Type is the key Awake registers under, so it is set before the call by hand.
    s->Type = type;
    s->Awake();  // registers with the character added before it
    return s;
  }
  // Sixty frames a second, rounded to the nearest: 1.42 s is 85.2 frames, so 85 are run.
  void Run(double seconds) { Engine::Get().RunFrames(int(seconds * 60 + 0.5)); }
  // Runs until the character's action is None; the seconds it took.
  double UntilNone(SpineCtrl* c, double limit = 30) {
    // Measured on the game clock. If the action never ends, the result is about `limit`, which is
    // beyond the upper bounds the tests check.
    double t0 = lantern::Clock::Get().GameTime();
    Engine::Get().RunUntil([c] { return c->nowAction == A::None; }, int(limit * 60));
    return lantern::Clock::Get().GameTime() - t0;
  }
  static std::string Playing(SpineCtrl* c) {
    auto e = c->Target->state() ? c->Target->state()->current() : nullptr;
    return e ? e->name : "";
  }

  // The speech bubble on a canvas, with the lines 8000021 .. 8000024 as
  // "Line 21" .. "Line 24" and 8000011 as "Hello there".
  PanelTalk* MakeTalk() {
    lantern::World::Get().base()->CreateRoot("SystemData")->AddComponent<SystemData>();
    Localization::UseLanguage(Define::Language::Eng);
    Localization::SetTable([](int pkey) -> std::optional<Localization::Texts> {
      if (pkey == 8000011) return Localization::Texts{"你好", "你好", "Hello there"};
      if (pkey >= 8000021 && pkey <= 8000024) {
        std::string t = "Line " + std::to_string(pkey % 100);
        return Localization::Texts{t, t, t};
      }
      return std::nullopt;
    });
    Object* canvas = lantern::World::Get().base()->CreateRoot("Canvas");
    canvas->rect.enabled = true;
    canvas->rect.anchorMin = canvas->rect.anchorMax = canvas->rect.pivot = {0, 0};
    canvas->rect.sizeDelta = {lantern::kCanvasWidth, lantern::kCanvasHeight};
    Object* p = canvas->CreateChild("PanelTalk");
    p->rect.enabled = true;
    auto* talk = p->AddComponent<PanelTalk>();
    talk->groupTalk = p->AddComponent<lantern::CanvasGroup>();
    // Starts invisible, so that the fade-in has something to change.
    talk->groupTalk->alpha = 0;
    Object* bubble = p->CreateChild("G_Talk");
    bubble->rect.enabled = true;
    bubble->rect.pivot = {0.5f, 0};
    talk->G_Talk = bubble;
    talk->textTalk = bubble->CreateChild("Text")->AddComponent<lantern::Text>();
    return talk;
  }

  std::vector<std::string> sounds;
  std::vector<std::pair<A, bool>> furniture;
  Vec2 panel;
  BaseInteractive* opened = nullptr;
  int closed = 0;
};

TEST_F(SpineTest, PlayAnimaAddsTheFacing) {
  auto* c = Make();
  Engine::Get().RunFrame();
  struct Case {
    const char* name;
    // `face` is the argument, `ctrlFace` the character's own facing. The two differ in the last
    // row to show that the argument wins; with "none" neither is added.
    const char* face;
    const char* ctrlFace;
    const char* plays;
  } cases[] = {{"eat", "_L", "_L", "eat_L"},
               {"idle", "", "_R", "idle_R"},
               {"idle", "none", "_R", "idle"},
               {"sleep", "_R", "_L", "sleep_R"}};
  for (const Case& k : cases) {
    c->Face = k.ctrlFace;
    EXPECT_EQ(c->PlayAnima(k.name, true, k.face)->name, k.plays);
  }
}

TEST_F(SpineTest, SetActionSetsTheFlagsOfEachType) {
  auto* c = Make();
  for (A busy :
       {A::Talk, A::Work, A::Read, A::Cook, A::Sword, A::Think, A::Dance, A::Clear, A::Spell, A::Out}) {
    // Reset each round, so that a flag left by the type before cannot pass for this one's.
    c->isAct = false;
    c->SetAction(busy);
    EXPECT_TRUE(c->isAct) << int(busy);
    EXPECT_EQ(c->nowAction, busy);
  }
  // Starts set, so the check below can tell "left alone" from "cleared".
  c->isAct = true;
  c->SetAction(A::Free);
  EXPECT_TRUE(c->isLock);
  EXPECT_TRUE(c->isAct);  // untouched by Free
  for (A other : {A::Idle, A::Walk, A::Eat, A::Rest, A::Gift, A::Sleep, A::Daze, A::Cute, A::None}) {
    // Set again each round, so it is this type that has to clear it.
    c->isAct = true;
    c->SetAction(other);
    EXPECT_FALSE(c->isAct) << int(other);
  }
}

TEST_F(SpineTest, DoActionHonoursBusyLockedFocusedAndTutorial) {
  auto* c = Make();
  auto* walk = Script<SpineWalk>(c, A::Walk);
  walk->WalkPos = {{1, 0}};
  Script<SpineAction>(c, A::Read)->strActionName = "read";
  Engine::Get().RunFrame();

  c->DoAction(A::Read);
  c->DoAction(A::Walk);  // busy with Read: ignored
  EXPECT_EQ(c->nowAction, A::Read);
  c->StopAction(A::Read);
  EXPECT_EQ(c->nowAction, A::None);

  // Free sets isLock but not isAct, and DoAction looks only at isAct and isTutorial, so the walk
  // may start.
  c->SetAction(A::Free);  // a leisure action locks taps only
  c->DoAction(A::Walk);
  EXPECT_EQ(c->nowAction, A::Walk);
  EXPECT_TRUE(c->isLock);
  // The walk is cut as well, because StopAction stops the character's sequences whatever type it
  // is given; nowAction is therefore None when the tutorial part begins.
  c->StopAction(A::Free);  // clears the lock, whatever runs
  EXPECT_FALSE(c->isLock);

  c->isTutorial = true;
  c->DoAction(A::Idle);
  EXPECT_EQ(c->nowAction, A::None);
  c->isTutorial = false;

  // With the focus on him, a new action first closes the tap panel, here exactly once.
  c->isFocus = true;
  c->DoAction(A::Daze);  // no script: only the flags
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(c->nowAction, A::Daze);
  EXPECT_EQ(c->RunningSequences(), 0u);
}

TEST_F(SpineTest, ATapFocusesOpensThePanelAndIdles) {
  auto* c = Make();
  Engine::Get().RunFrame();
  // Each flag is tried alone, to show that any one of them is enough to refuse a tap.
  for (auto flag : {&BaseInteractive::isAct, &BaseInteractive::isLock, &BaseInteractive::isFocus}) {
    c->*flag = true;
    c->OnPointerClick();
    EXPECT_EQ(opened, nullptr);
    c->*flag = false;
  }
  // Eat is not a busy type, so the tap goes through and ends it.
  c->SetAction(A::Eat);
  c->OnPointerClick();
  EXPECT_EQ(opened, c);
  EXPECT_TRUE(c->isFocus);
  EXPECT_FLOAT_EQ(panel.x, 200 * 0.45f);  // the data size times the vertical scale
  EXPECT_FLOAT_EQ(panel.y, 400 * 0.45f);
  EXPECT_EQ(c->nowAction, A::None);
  EXPECT_EQ(Playing(c), "idle_L");
  c->LoseFocus();
  EXPECT_FALSE(c->isFocus);
}

TEST_F(SpineTest, WalksWithPerspectiveScaleAndDrawOrder) {
  // Well below y = 0, so both the scale and the draw order differ from their values at the origin.
  auto* c = Make("Man", {1, -2.23f});
  Engine::Get().RunFrame();
  auto* s = c->gameObject()->AddComponent<SpineIdle>();  // any owner for the walk
  (void)s;
  c->StartSequence(c->WalkTo({-1.4f, -2.23f}, 1, "move"));
  Run(0.1);
  EXPECT_EQ(c->Target->sortingOrder, 30);  // trunc(4.46) + 26
  EXPECT_EQ(c->Face, "_L");
  EXPECT_EQ(Playing(c), "move_L");
  // The walk needs 2.4 / 1.2 = 2 s; together with the 0.1 s already run this makes 2.2 s, enough
  // to arrive.
  Run(2.1);  // 2.4 units at 1.2 a second
  EXPECT_NEAR(c->gameObject()->WorldPosition().x, -1.4f, 1e-3);
  // GetScale at y = -2.23 adds 2.23 × 0.015 = 0.03345 to the base of 0.45.
  EXPECT_NEAR(c->gameObject()->transform.localScale.y, 0.45f + 0.03345f, 1e-4);
  // WalkTo lets go of its finished tween.
  EXPECT_FALSE(c->TweenMove);

  struct Case {
    bool skip;
    float speed;
  } jumps[] = {{true, 1.2f}, {false, 0}, {false, -1}};
  // The three ways to jump: a skipped move, no speed, and a negative speed, which would never
  // arrive.
  for (const Case& k : jumps) {
    c->isSkipMove = k.skip;
    c->Speed = k.speed;
    // Played without a facing as a marker: a walk animation would replace this name.
    c->PlayAnima("idle", true, "none");
    c->StartSequence(c->WalkTo({3, 1}, 1, "move"));
    // No frame has run since StartSequence, so the jump happened inside that call.
    EXPECT_NEAR(c->gameObject()->WorldPosition().x, 3, 1e-4);  // there at once
    EXPECT_EQ(Playing(c), "idle");                             // no walk animation
    EXPECT_FALSE(c->isSkipMove);
    // Back to the origin, otherwise the next row would already stand at its target.
    c->gameObject()->SetWorldPosition({0, 0, 0});
  }
}

TEST_F(SpineTest, ScriptsEndByThemselvesAfterTheirTimes) {
  auto* c = Make();
  Script<SpineIdle>(c, A::Idle);
  Script<SpineWalk>(c, A::Walk)->WalkPos = {{1.2f, 0}};
  auto* eat = Script<SpineEat>(c, A::Eat);
  // 1.5 units at 1.2 × 1.5 = 1.8 a second make 0.83 s of walking before the 4 s of eating.
  eat->TargetPos = {-1.5f, 0};
  Script<SpineRest>(c, A::Rest)->TargetPos = {0, 0};
  auto* cute = Script<SpineAnima>(c, A::Cute);
  cute->strActionName = "cute";
  auto* daze = Script<SpineAnima>(c, A::Daze);
  daze->strActionName = "daze";  // missing: completes at once
  auto* crazy = Script<SpineAnima>(c, A::Crazy);
  // The same 1.5 s animation as Cute, but looped for 2.5 s: the time decides here, not the end of
  // a cycle.
  crazy->strActionName = "cute";
  crazy->isLoop = true;
  crazy->fLoopTime = 2.5f;
  Script<SpineGift>(c, A::Gift);
  Engine::Get().RunFrame();
  struct Case {
    A type;
    double min, max;
  } cases[] = {
      {A::Idle, 2, 5.1},
      {A::Walk, 1 + 1.5, 1 + 3.1},  // a second's walk, then 1.5 to 3 s idle
      {A::Eat, 1.5 / 1.8 + 4, 1.5 / 1.8 + 4.2},
      {A::Rest, 5, 5.2},
      {A::Cute, 1.5, 1.6},
      {A::Daze, 0, 0.1},
      {A::Crazy, 2.5, 2.6},
  };
  for (const Case& k : cases) {
    // The walking times in the table are counted from the origin, so each action starts there.
    c->gameObject()->SetWorldPosition({0, 0, 0});
    c->DoAction(k.type);
    EXPECT_EQ(c->nowAction, k.type);
    double took = UntilNone(c);
    // The small allowance covers the frames in which an action starts and ends.
    EXPECT_GE(took, k.min - 0.05) << int(k.type);
    EXPECT_LE(took, k.max) << int(k.type);
  }
  // Of the scripts run so far only SpineEat uses furniture; the size is checked first because the
  // next lines index the list.
  ASSERT_GE(furniture.size(), 2u);
  EXPECT_EQ(furniture[0], std::pair(A::Eat, true));
  EXPECT_EQ(furniture[1], std::pair(A::Eat, false));
  // A gift keeps the base behaviour: one frame, and the action stays.
  c->DoAction(A::Gift);
  // Far longer than the single frame the base sequence waits, so what is still set afterwards
  // stays set.
  Run(0.5);
  EXPECT_EQ(c->nowAction, A::Gift);
  EXPECT_EQ(c->RunningSequences(), 0u);
}

TEST_F(SpineTest, ALoopingActionRunsUntilAnotherActionAndReleasesItsFurniture) {
  auto* c = Make();
  auto* read = Script<SpineAction>(c, A::Read);
  read->strActionName = "read";
  read->TargetPos = {0.6f, 0};
  Script<SpineIdle>(c, A::Idle);
  Engine::Get().RunFrame();
  c->DoAction(A::Read);
  // The walk takes 0.6 / 1.8 = 0.33 s, so he has arrived and taken the furniture.
  Run(0.6);
  EXPECT_EQ(furniture.size(), 1u);
  std::set<std::string> played;
  // Forty seconds are about forty cycles of one second. At 2 in 10, the chance of no "_fail" among
  // them is 0.8 to the 40th, roughly 1 in 7,600.
  for (int i = 0; i < 40 * 60; ++i) {
    Engine::Get().RunFrame();
    played.insert(Playing(c));
  }
  EXPECT_TRUE(played.count("read_L"));
  EXPECT_TRUE(played.count("read_fail_L"));  // 2 in 10 of the cycles
  EXPECT_EQ(c->nowAction, A::Read);
  // Read is a busy type and DoAction would ignore Idle. With the flag cleared, DoAction stops Read
  // first, and that stop gives the furniture back.
  c->isAct = false;  // the scheduler ends the timed action
  c->DoAction(A::Idle);
  EXPECT_EQ(furniture.back(), std::pair(A::Read, false));
  EXPECT_EQ(c->nowAction, A::Idle);
}

TEST_F(SpineTest, EachUseOfTheFurnitureIsGivenBackOnceHoweverTheActionEnds) {
  using Uses = std::vector<std::pair<A, bool>>;
  // The rows pair the ways an action can end with the two moments of taking furniture: Eat takes
  // it before walking, Read on arrival. Read's walk lasts 1.5 / 1.8 = 0.83 s, so a cut at 0.2 s
  // finds nothing taken, while at 2 s it is in use.
  const struct {
    const char* name;
    A type;
    double before;  // seconds into the action before it is ended
    int end;        // 0: by itself, 1: another action, 2: the man taken away
    Uses uses;
    bool cat = false;  // a cat eats from its bowl, not at the table
  } cases[] = {
      {"eat to its end", A::Eat, 0, 0, {{A::Eat, true}, {A::Eat, false}}},
      {"eat cut short", A::Eat, 1, 1, {{A::Eat, true}, {A::Eat, false}}},
      {"eat, man gone", A::Eat, 1, 2, {{A::Eat, true}, {A::Eat, false}}},
      {"read cut on the way", A::Read, 0.2, 1, {}},
      {"read, man gone", A::Read, 2, 2, {{A::Read, true}, {A::Read, false}}},
      {"a cat eats", A::Eat, 0, 0, {}, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // UseFurniture acts only for a CtrlMan, so the same SpineEat on a cat records nothing.
    SpineCtrl* c = k.cat ? static_cast<SpineCtrl*>(Make<CtrlCat>(k.name)) : Make(k.name);
    Script<SpineEat>(c, A::Eat)->TargetPos = {-1.5f, 0};
    auto* read = Script<SpineAction>(c, A::Read);
    read->strActionName = "read";
    read->TargetPos = {1.5f, 0};
    Script<SpineIdle>(c, A::Idle);
    Engine::Get().RunFrame();
    furniture.clear();
    c->DoAction(k.type);
    if (k.end == 0) {
      UntilNone(c);
    } else {
      Run(k.before);
      if (k.end == 1) {
        // Matters for Read, which is busy; Eat leaves the flag clear anyway.
        c->isAct = false;
        c->DoAction(A::Idle);
      } else {
        // No StopAction runs on this path; BaseAction::OnDestroy has to give the furniture back.
        lantern::Destroy(c->gameObject());
      }
    }
    Run(0.5);
    EXPECT_EQ(furniture, k.uses);
    // In the other rows the character is still there. Destroying it now checks that OnDestroy does
    // not give back a second time.
    if (k.end != 2) lantern::Destroy(c->gameObject());
    Engine::Get().RunFrame();
    EXPECT_EQ(furniture, k.uses);  // nothing more when it goes afterwards
  }
}

TEST_F(SpineTest, SpellingGoesOnUntilStoppedAndTheWitchThenIdles) {
  auto* w = Make<CtrlPlayer>("Witch");
  Script<SpineSpell>(w, A::Spell);
  w->gameObject()->transform.localPosition = {1, 0, 0};
  Engine::Get().RunFrame();
  EXPECT_EQ(Playing(w), "idle_L");  // she idles from the start
  w->DoAction(A::Spell);
  std::set<std::string> played;
  // Ten seconds hold about twenty half-second spells, so both variants are all but certain to
  // appear.
  for (int i = 0; i < 10 * 60; ++i) {
    Engine::Get().RunFrame();
    played.insert(Playing(w));
  }
  // An exact comparison: it also shows that no idle slips in between two spells.
  EXPECT_EQ(played, (std::set<std::string>{"spell_L", "spell2_L"}));
  // Turned around so that the idle after the stop shows it takes the character's own facing.
  w->Face = "_R";
  w->StopAction(A::Spell);
  // Idle, where other characters end in None.
  EXPECT_EQ(w->nowAction, A::Idle);
  EXPECT_FALSE(w->isAct);
  EXPECT_EQ(Playing(w), "idle_R");
  EXPECT_EQ(w->RunningSequences(), 0u);
}

TEST_F(SpineTest, TheManWalksOutAndHisReturnCannotBeInterrupted) {
  auto* c = Make();
  auto* out = Script<SpineOut>(c, A::Out);
  // Two legs of 1.5 units, 3 units in all, take 3 / 1.8 = 1.67 s. The fade of 0.5 s follows, so he
  // is gone after about 2.17 s.
  out->TargetPos = {{1.5f, 0}, {1.5f, -1.5f}};
  Script<SpineWalk>(c, A::Walk)->WalkPos = {{0, 0}};
  Engine::Get().RunFrame();
  c->DoAction(A::Out);
  Run(0.5);
  EXPECT_TRUE(c->isAct);
  Run(1.42);  // the path (1.67 s), then half the fade
  // At 0.5 + 1.42 = 1.92 s the fade has run for 0.25 s, half its time.
  EXPECT_NEAR(c->Target->alpha(), 0.5f, 0.2f);
  Run(0.5);
  EXPECT_FALSE(lantern::World::Get().FindObject("Man"));  // gone out of the door

  // A new man at the door walks the path back in.
  auto* back = Make("Man2", {1.5f, -1.5f});
  auto* out2 = Script<SpineOut>(back, A::Out);
  out2->TargetPos = {{1.5f, 0}, {1.5f, -1.5f}};
  Script<SpineWalk>(back, A::Walk)->WalkPos = {{0, 0}};
  Engine::Get().RunFrame();
  // The action is only set, not run: the new man is already at the door, and the stop alone starts
  // his way in.
  back->SetAction(A::Out);
  back->StopAction(A::Out);
  // StopAction has set the action to None, which clears isAct; KeepsBusy sets it again in the same
  // call.
  EXPECT_TRUE(back->isAct);  // busy from the first moment of the return
  Run(0.3);
  back->OnPointerClick();
  back->DoAction(A::Walk);
  EXPECT_EQ(opened, nullptr);
  // During the return nowAction is already None, so isAct alone keeps him from being tapped or
  // sent elsewhere.
  EXPECT_EQ(back->nowAction, A::None);
  Run(0.7);                  // the fade in (0.5 s), then 1.5 units in 0.83 s
  EXPECT_TRUE(back->isAct);  // still walking in
  // That makes 1.5 s since the stop, past the 0.5 + 0.83 = 1.33 s the return takes.
  Run(0.5);
  EXPECT_FALSE(back->isAct);
  EXPECT_NEAR(back->gameObject()->WorldPosition().x, 1.5f, 1e-3);
  EXPECT_NEAR(back->gameObject()->WorldPosition().y, 0, 1e-3);
  // Return reverses the path twice, so it runs from inside to the door again.
  EXPECT_EQ(out2->TargetPos.front().y, 0);  // the path as it was
  back->DoAction(A::Walk);
  EXPECT_EQ(back->nowAction, A::Walk);
}

TEST_F(SpineTest, SleepWorkAndClearUseTheHouse) {
  int level = 3, bedHeads = 0, wakes = 0, delivered = 0, collected = 0;
  HouseHooks::HouseLevel = [&] { return level; };
  HouseHooks::ShowBedHead = [&] { ++bedHeads; };
  HouseHooks::IsManSleeping = [] { return true; };
  HouseHooks::OnClickStopSleep = [&] { ++wakes; };
  HouseHooks::FinishCatSendAction = [&](SpineCtrl*) { ++delivered; };
  HouseHooks::TrashTarget = [] { return std::optional<Vec2>(Vec2{1.2f, 0}); };
  HouseHooks::GetTrash = [&] { ++collected; };

  auto* c = Make();
  Script<SpineSleep>(c, A::Sleep)->TargetPos = {-1.2f, 0};
  Script<SpineClear>(c, A::Clear);
  Engine::Get().RunFrame();
  c->DoAction(A::Sleep);  // no bed below level 7: he sleeps where he is
  // Much longer than any timed script here, to show that this sleep does not end by itself.
  Run(20);
  EXPECT_EQ(c->nowAction, A::Sleep);
  EXPECT_EQ(Playing(c), "sleep_L");
  c->StopAction(A::Sleep);
  // Stopping the sleep tells the house once, as IsManSleeping answers true here.
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(Playing(c), "idle_L");

  c->DoAction(A::Clear);
  double took = UntilNone(c);
  EXPECT_NEAR(took, 1.2 / 1.8 + 1.25, 0.1);  // to the trash at 1.2 × 1.5 a second, then cleaning
  EXPECT_EQ(collected, 1);
  // The trash at x = 1.2 lies to the right of where he stood.
  EXPECT_EQ(c->Face, "_R");

  level = 7;
  c->DoAction(A::Sleep);
  // He still stands at the trash, x = 1.2, and the bed is at x = -1.2. The 2.4 units take 2.4 /
  // 1.8 = 1.33 s.
  Run(2.5);  // 2.4 units to the bed
  EXPECT_EQ(bedHeads, 1);
  // With a bed the man's object is destroyed and only the bed's head is shown.
  EXPECT_FALSE(lantern::World::Get().FindObject("Man"));

  auto* cat = Make<CtrlCat>("Cat");
  cat->strSlotName = {"bag"};
  Script<SpineWork>(cat, A::Work)->TargetPos = {0.6f, 0};
  Engine::Get().RunFrame();
  EXPECT_FLOAT_EQ(cat->Skeleton->FindSlot("bag")->color.a, 0);  // hidden at start
  cat->DoAction(A::Work);
  // No frame has run since DoAction: the script gets as far as its walk inside that call, and the
  // bag is shown before it.
  EXPECT_FLOAT_EQ(cat->Skeleton->FindSlot("bag")->color.a, 1);
  EXPECT_EQ(Playing(cat), "move2_R");
  // The walk is all this action waits for; the delivery and the sound come on arrival.
  EXPECT_NEAR(UntilNone(cat), 0.6 / 1.8, 0.05);
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(sounds.back(), "Sound/s_10");
}

TEST_F(SpineTest, SkinsAndSlots) {
  auto* c = Make();
  Engine::Get().RunFrame();
  // Three names were asked for, and the figure has two of them.
  EXPECT_EQ(c->CtrlSlot.size(), 2u);  // unknown names are left out
  EXPECT_FLOAT_EQ(c->Skeleton->FindSlot("dummy_hatL02")->color.a, 0);
  c->SetSlotAlpha("dummy_hatL02", 1);
  // A name without a slot is ignored.
  c->SetSlotAlpha("nope", 1);
  EXPECT_FLOAT_EQ(c->Skeleton->FindSlot("dummy_hatL02")->color.a, 1);
  c->SetSkin("leather");
  EXPECT_EQ(c->Skeleton->skin(), "leather");
  // Slot 0 is "body", which the "leather" skin maps to the "bag" attachment.
  EXPECT_EQ(c->Skeleton->slots()[0].attachment, "bag");
}

TEST_F(SpineTest, TheBubbleShowsFollowsAndANewLineGetsItsFullTime) {
  auto* talk = MakeTalk();
  Object* bubble = talk->G_Talk.get();
  auto* c = Make("Man", {1, -1});
  Engine::Get().RunFrame();

  c->TalkNow(8000099);  // a missing key shows nothing
  EXPECT_FALSE(talk->isShow);
  c->TalkNow(8000011);
  EXPECT_TRUE(talk->isShow);
  EXPECT_EQ(talk->textTalk->text, "Hello there");
  // The bubble's frame takes the character's scaled height: 400 × 0.45 = 180.
  EXPECT_FLOAT_EQ(lantern::RectSize(bubble).y, 400 * 0.45f);
  Run(0.5);
  EXPECT_FLOAT_EQ(talk->groupTalk->alpha, 1);
  // Moved directly, without a walk, since the bubble has to follow the position however it
  // changes.
  c->gameObject()->SetWorldPosition({2, -1, 0});
  Run(0.1);
  EXPECT_NEAR(lantern::CanvasPivot(bubble).x, lantern::Camera::WorldToCanvas({2, -1, 0}).x, 1e-3);
  Run(2.0);
  c->TalkNow(8000011);  // 2.6 s after the first: the second line gets its own 3.5 s
  // Now 4.6 s after the first line. Had its sequence gone on, it would have hidden the bubble at
  // 3.5 s.
  Run(2.0);
  EXPECT_TRUE(talk->isShow);
  // 3.6 s after the second line, just past its own 3.5 s.
  Run(1.6);
  EXPECT_FALSE(talk->isShow);
  // isShow falls as the fade-out starts, so the alpha needs another 0.25 s to reach 0.
  Run(0.5);
  EXPECT_FLOAT_EQ(talk->groupTalk->alpha, 0);

  c->TalkNow(8000011);
  // The timing runs on the panel, not on the speaker, so it goes on without him; only the
  // following stops, as Target is then empty.
  lantern::DestroyImmediate(c->gameObject());  // the bubble stops following and ends as usual
  Run(4);
  EXPECT_FALSE(talk->isShow);
}

TEST_F(SpineTest, APropRaisesItsEventShowsItsTargetAndFades) {
  Object* bird = lantern::World::Get().base()->CreateRoot("Bird");
  auto* sprite = bird->AddComponent<lantern::SpriteRenderer>();
  auto* prop = bird->AddComponent<SpriteCtrl>();
  prop->Sprites.emplace_back(sprite);
  Object* tip = lantern::World::Get().base()->CreateRoot("Tip");
  // Hidden first, so that the tap has something to show.
  tip->SetActive(false);
  prop->ObjTarget = tip;
  int raised = 0;
  prop->events.AddListener([&] { ++raised; });
  prop->OnPointerClick();
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(tip->activeSelf());
  prop->FadeOut();
  Run(0.6);
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
  prop->FadeIn();
  Run(0.6);
  EXPECT_FLOAT_EQ(sprite->color.a, 1);
  prop->PlaySound("");
  prop->PlaySound("s_07");
  EXPECT_EQ(sounds, (std::vector<std::string>{"Sound/s_07"}));
}

TEST_F(SpineTest, ATalkWithLocksTheTalkFirstAndPlaysItsLinesFourSecondsApartSkippingNone) {
  auto* talk = MakeTalk();
  Game::sheetTalkWith = SheetTalkWithData();
  Game::sheetTalkWith.Put({.pkey = 8000020,
                           .Talker_01 = "player",
                           .Chat_01 = 8000021,
                           .Talker_02 = "none",
                           .Talker_03 = "gil",
                           .Chat_03 = 8000023,
                           .Talker_04 = "player",
                           .Chat_04 = 8000024});
  auto* house = lantern::World::Get().base()->CreateRoot("SysHouse")->AddComponent<SysHouse>();
  auto* witch = Make<SpineCtrl>("Witch", {-1, -1});
  auto* man = Make("Man", {1, -1});
  house->spinePlayer = witch;
  house->spineMan = man;
  Engine::Get().RunFrame();
  // The bubble's target tells who is speaking.
  auto who = [&] { return talk->Target.get(); };

  // Taken before the call, so the lock can only be equal to or later than six hours from here.
  const auto before = lantern::Clock::Get().Now();
  house->PlayTalkWith(8000020);
  // Locked for six hours before a word is said: leaving now gives no second talk.
  EXPECT_GE(SystemData::instance->timeTalkWith, before + std::chrono::hours(6));
  // The lock is also stored at once, not only held in memory.
  EXPECT_TRUE(LocalStore::HasKey("TalkWithTime"));
  Run(0.1);
  EXPECT_EQ(talk->textTalk->text, "Line 21");
  EXPECT_EQ(who(), witch->gameObject());
  // 3.9 s in: the first line is still the last one given, just before the change at 4 s.
  Run(3.8);
  EXPECT_EQ(talk->textTalk->text, "Line 21");
  // The "none" pair costs no time: the man answers four seconds on.
  Run(0.3);
  // 4.2 s in, one step of four seconds after the first line.
  EXPECT_EQ(talk->textTalk->text, "Line 23");
  EXPECT_EQ(who(), man->gameObject());
  // And keeps his own lines back for a while.
  EXPECT_GT(man->NextTalk, lantern::Clock::Get().Now() + std::chrono::seconds(19));
  // 8.2 s in: the last line came at 8 s, and the witch speaks again.
  Run(4);
  EXPECT_EQ(talk->textTalk->text, "Line 24");
  EXPECT_EQ(who(), witch->gameObject());
  // The table is global and SetUp does not reset it, so it is emptied here for the tests that
  // follow.
  Game::sheetTalkWith = SheetTalkWithData();
}

}  // namespace
