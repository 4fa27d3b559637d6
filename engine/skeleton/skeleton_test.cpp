/*
 * Tests the skeleton code on one small JSON figure, from reading the document to playing it inside
 * a running engine. Most tests build a Skeleton and an AnimationState on a freshly parsed figure,
 * step time with Update and judge the result by what Quads returns. The expected positions, alphas
 * and times follow from the numbers in kDoc, so a change there shifts them. The component test
 * also uses the global engine and resets it at both ends.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/skeleton/skeleton_animation.h"

namespace lantern {
namespace {

// A small figure: a body with an arm, a hat slot, two skins, and three
// animations (a one-second wave, a half-second jump, a step that hides the hat).
const char* kDoc = R"({
  "width": 200, "height": 400,
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 100},
            {"name": "arm", "parent": "body", "x": 50, "rotation": 90}],
  "attachments": {"body": {"sprite": "b", "width": 100, "height": 200},
                  "body_leather": {"sprite": "bl", "width": 100, "height": 200},
                  "arm": {"sprite": "a", "x": 20, "width": 40, "height": 10},
                  "hat": {"sprite": "h", "y": 120, "width": 60, "height": 30}},
  "slots": [{"name": "body", "bone": "body", "attachment": "body"},
            {"name": "arm", "bone": "arm", "attachment": "arm", "color": "#ff8080"},
            {"name": "hat", "bone": "body", "attachment": "hat", "alpha": 0.5}],
  "skins": {"leather": {"body": "body_leather"}, "bare": {"hat": null}},
  "animations": {
    "wave": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 40},
                                                         {"time": 1, "angle": 0}]}}},
    "jump": {"bones": {"body": {"translate": [{"time": 0}, {"time": 0.5, "y": 50}]}}},
    "step": {"duration": 0.4, "slots": {"hat": {"attachment": [{"time": 0, "name": null}],
                                                "alpha": [{"time": 0, "value": 1}]}}}
  }})";

// Parses afresh on each call, so tests share no document state. It uses EXPECT because the ASSERT
// macros cannot be used in a function that returns a value.
std::shared_ptr<const SkeletonData> Data() {
  std::string err;
  auto d = SkeletonData::Parse(kDoc, &err);
  EXPECT_TRUE(d) << err;
  return d;
}

// Lists sprite names in drawing order. Every attachment in kDoc gives its size, so no callback for
// sprite sizes is passed.
std::vector<std::string> Drawn(const Skeleton& s) {
  std::vector<std::string> out;
  for (auto& q : s.Quads(nullptr)) out.push_back(q.sprite);
  return out;
}

TEST(SkeletonData, ReadsTheDocumentAndRefusesBrokenOnes) {
  auto d = Data();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->width, 200);
  EXPECT_EQ(d->x, -100);  // centred by default
  EXPECT_EQ(d->FindSlot("hat"), 2);
  EXPECT_FLOAT_EQ(d->FindAnimation("jump")->duration, 0.5f);  // the last key when none is given
  // `says` is a fragment of the expected message, so rewording a message in the reader can fail a
  // case.
  struct Case {
    const char* doc;
    const char* says;
  } cases[] = {
      {"[1]", "not an object"},
      {"{", "not JSON"},
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "parent"},
      {R"({"slots": [{"name": "s", "bone": "nope"}]})", "unknown bone"},
      {R"({"slots": [{"name": "s", "attachment": "nope"}]})", "unknown attachment"},
      {R"({"slots": [{"name": "s"}, {"name": "s"}]})", "repeated"},
      {R"({"skins": {"x": {"nope": null}}})", "unknown slot"},
      {R"({"animations": {"a": {"slots": {"nope": {}}}}})", "unknown slot"},
      {R"({"animations": {"a": {"bones": {"root": {"rotate": 3}}}}})", "not a list"},
  };
  // In the parent case "b" does exist, but later than its child, which is refused as well. The
  // last case can name "root" without listing bones because the reader supplies that bone.
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(SkeletonData::Parse(c.doc, &err)) << c.doc;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.doc << ": " << err;
  }
}

TEST(Skeleton, PosesBonesThroughTheirParentsAndBlendsKeys) {
  Skeleton sk(Data());
  AnimationState st(sk);
  auto quads = sk.Quads(nullptr);
  // Quads follow the slot list: 0 is the body, 1 the arm, 2 the hat.
  ASSERT_EQ(quads.size(), 3u);
  // The arm bone turns a quarter: its picture 20 units along lies above the shoulder.
  EXPECT_NEAR(quads[1].center.x, 50, 1e-3);
  // The body bone stands at y 100. After the quarter turn the picture's 20 units along x point
  // upwards, giving 100 + 20.
  EXPECT_NEAR(quads[1].center.y, 120, 1e-3);
  EXPECT_NEAR(quads[1].angle, 90, 1e-3);
  EXPECT_FLOAT_EQ(quads[1].color.g, 0x80 / 255.f);
  st.SetAnimation("wave", true);
  st.Update(0.25f);
  EXPECT_NEAR(sk.Quads(nullptr)[1].angle, 110, 1e-3);  // half way to +40
  st.SetAnimation("jump", false);
  st.Update(0.25f);
  // Half way to the key at 0.5 s adds half of 50 to the body's setup y: 100 + 25.
  EXPECT_NEAR(sk.Quads(nullptr)[0].center.y, 125, 1e-3);
  // Far past the half-second end, where the last key gives 100 + 50.
  st.Update(5);
  EXPECT_NEAR(sk.Quads(nullptr)[0].center.y, 150, 1e-3);  // holds its last pose
}

TEST(Skeleton, LoopsTellEachCycleAndOnceTellsItsEnd) {
  Skeleton sk(Data());
  AnimationState st(sk);
  int waves = 0, jumps = 0;
  auto loop = st.SetAnimation("wave", true);
  loop->Complete.Add([&] { ++waves; });
  // The half cycle left over keeps the summed float steps well away from a cycle boundary, so
  // rounding cannot change the count.
  for (int i = 0; i < 35; ++i) st.Update(0.1f);  // 3.5 cycles
  EXPECT_EQ(waves, 3);
  auto once = st.SetAnimation("jump", false);
  once->Complete.Add([&] { ++jumps; });
  EXPECT_TRUE(loop->replaced);
  // Two seconds are four times the jump's length, yet an animation that does not loop completes
  // once.
  for (int i = 0; i < 20; ++i) st.Update(0.1f);
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(waves, 3);  // the replaced entry tells nothing more
}

TEST(Skeleton, SkinsChangeAttachmentsAndSetupPoseRestoresSlots) {
  Skeleton sk(Data());
  AnimationState st(sk);
  EXPECT_EQ(Drawn(sk), (std::vector<std::string>{"b", "a", "h"}));
  sk.FindSlot("hat")->color.a = 0;  // a slot hidden by code
  sk.FindSlot("arm")->color.a = 0.25f;
  // A slot at alpha 0 yields no quad, while the arm at 0.25 still does.
  EXPECT_EQ(Drawn(sk), (std::vector<std::string>{"b", "a"}));
  // An unknown skin is refused by the return value.
  EXPECT_FALSE(sk.SetSkin("nope"));
  ASSERT_TRUE(sk.SetSkin("leather"));
  sk.SetSlotsToSetupPose();
  st.Apply();
  EXPECT_EQ(Drawn(sk), (std::vector<std::string>{"bl", "a", "h"}));
  // The setup alpha comes back over the values set by code: 0.5 from the hat's "alpha", and 1 for
  // the arm, whose colour gives none.
  EXPECT_FLOAT_EQ(sk.FindSlot("hat")->color.a, 0.5f);
  EXPECT_FLOAT_EQ(sk.FindSlot("arm")->color.a, 1.f);
  ASSERT_TRUE(sk.SetSkin("bare"));  // a skin may empty a slot; other slots fall back to the default
  st.Apply();
  // "bare" has no entry for the body, so the leather picture gives way to the slot's own, and its
  // null entry removes the hat.
  EXPECT_EQ(Drawn(sk), (std::vector<std::string>{"b", "a"}));
  // Skeleton alpha multiplies every slot; at 0 nothing draws.
  sk.color.a = 0.5f;
  EXPECT_FLOAT_EQ(sk.Quads(nullptr)[0].color.a, 0.5f);
  sk.color.a = 0;
  EXPECT_TRUE(Drawn(sk).empty());
}

TEST(Skeleton, SlotKeysSwapAttachmentsAndSetAlpha) {
  Skeleton sk(Data());
  AnimationState st(sk);
  st.SetAnimation("step", true);
  // No Update has run yet: SetAnimation itself applies the keys at time 0.
  EXPECT_EQ(Drawn(sk), (std::vector<std::string>{"b", "a"}));
  // The alpha key replaces the setup value of 0.5 and does not multiply it, even while the
  // attachment is hidden.
  EXPECT_FLOAT_EQ(sk.FindSlot("hat")->color.a, 1.f);
  st.SetAnimation("wave", true);
  // "wave" has no slot keys, so the hat returns because the changes made by "step" do not outlast
  // it.
  EXPECT_EQ(Drawn(sk), (std::vector<std::string>{"b", "a", "h"}));
}

TEST(Skeleton, AnUnknownAnimationWarnsOnceAndCompletesAtOnce) {
  LogCapture log;
  Skeleton sk(Data());
  AnimationState st(sk);
  int told = 0;
  for (int i = 0; i < 3; ++i) {
    auto e = st.SetAnimation("dance_L", false);
    EXPECT_EQ(e->completions, 1);
    // The handler is added after the completion was counted and must still be told, once per
    // entry.
    e->Complete.Add([&] { ++told; });
    st.Update(0.02f);
  }
  EXPECT_EQ(told, 3);
  // Three requests give one warning, as the document remembers the names it has reported missing.
  EXPECT_EQ(log.CountOf("dance_L"), 1u);
}

// Gives the sequence below a component to run on.
class Waiter : public Component {};

TEST(SkeletonAnimation, PlaysInGameTimeAndSequencesAwaitCompletion) {
  Engine::Get().ResetForTest();
  Engine::Get().RunFrame();
  Object* o = World::Get().base()->CreateRoot("Man");
  auto* anim = o->AddComponent<SkeletonAnimation>();
  anim->Initialize(Data());
  auto* w = o->AddComponent<Waiter>();
  std::vector<std::string> done;
  // The pointers are parameters because a coroutine copies its parameters into its frame, while
  // captures would stay behind in the lambda object.
  auto seq = [](SkeletonAnimation* a, std::vector<std::string>* out) -> Task {
    co_await a->SetAnimation("jump", false)->WaitForCompletion();
    out->push_back("jump");
    // An unknown animation completes at once, so this wait adds no time of its own.
    co_await a->SetAnimation("missing", false)->WaitForCompletion();
    out->push_back("missing");
  };
  w->StartSequence(seq(anim, &done));
  Engine::Get().RunFrames(20);  // 1/3 s
  EXPECT_TRUE(done.empty());
  // 32 frames make about 0.53 s, just past the half-second jump.
  Engine::Get().RunFrames(12);
  EXPECT_EQ(done, (std::vector<std::string>{"jump", "missing"}));
  // Without a document a figure still completes what it is asked to play.
  Object* bare = World::Get().base()->CreateRoot("Bare");
  auto* none = bare->AddComponent<SkeletonAnimation>();
  EXPECT_EQ(none->SetAnimation("idle_L", true)->completions, 1);
  Engine::Get().ResetForTest();
}

}  // namespace
}  // namespace lantern
