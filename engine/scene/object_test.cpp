/*
 * Checks the lifecycle order, reference resolution, lookups, scene loading and method bindings
 * with a small recording component. Each Probe callback appends its tag and name to one shared
 * list, which the tests compare with an expected order and clear between phases. Objects come
 * mostly from JSON through Instantiate, and RunFrame then brings on Start, Update and the deferred
 * destruction. The fixture registers the type, resets the engine and empties the list before each
 * test.
 */
#include "engine/scene/object.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"

namespace lantern {
namespace {

// One list for the whole process, so that the order across different objects can be seen. It
// outlives a test and has to be cleared.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Probe : public Component {
 public:
  std::string tag = "p";
  int number = 0;
  Ref<Object> other;
  Ref<Probe> peer;
  void Awake() override { Calls().push_back(tag + ".Awake"); }
  void OnEnable() override { Calls().push_back(tag + ".OnEnable"); }
  void Start() override { Calls().push_back(tag + ".Start"); }
  void Update() override {
    // Only the first update is recorded, so the expected lists do not depend on how many updates
    // take place.
    if (!updated_) Calls().push_back(tag + ".Update");
    updated_ = true;
  }
  void OnDisable() override { Calls().push_back(tag + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(tag + ".OnDestroy"); }
  // Adds rather than assigns, so a repeated or extra call shows up in the sum.
  void Poke(int n) { number += n; }
  void Say(const std::string& s) { said = s; }
  std::string said;

 private:
  bool updated_ = false;
};

// These names are the JSON keys and the method names that the documents and bindings below use.
// said is not among them; it changes only through Say.
LANTERN_TYPE(Probe) {
  t.Field("tag", &Probe::tag);
  t.Field("number", &Probe::number);
  t.Field("other", &Probe::other);
  t.Field("peer", &Probe::peer);
  t.Method("Poke", &Probe::Poke);
  t.Method("Say", &Probe::Say);
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LANTERN_ADD_TYPE(Probe);
    Engine::Get().ResetForTest();
    Calls().clear();
  }
  void TearDown() override { Engine::Get().ResetForTest(); }
};

// The result is dereferenced without a check, so the text must be valid JSON.
json::Value Doc(const char* text) {
  return *json::Parse(text).value;
}

TEST_F(SceneTest, LifecycleOrderFromInstantiateToDestroy) {
  Object* o = Instantiate(Doc(R"({"name":"A","components":[{"type":"Probe","tag":"a"}],
      "children":[{"name":"B","components":[{"type":"Probe","tag":"b"}]}]})"),
                          nullptr);
  // Awake and OnEnable run inside instantiate; Start waits for the frame.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  Calls().clear();
  Engine::Get().RunFrame();
  // Inside the frame the phases run across the tree: both Starts come before either Update. During
  // instantiate, by contrast, a finished both of its callbacks before b began.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
  Calls().clear();
  Ref<Object> ref(o);
  Destroy(o);
  EXPECT_TRUE(ref);  // destruction waits for the end of the frame
  // Lookup by name skips an object as soon as it is pending, although the Ref above still reaches
  // it.
  EXPECT_EQ(World::Get().FindObject("A"), nullptr);
  Engine::Get().RunFrame();
  EXPECT_FALSE(ref);
  // The whole subtree is disabled before any OnDestroy runs, parent first in both passes.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
}

TEST_F(SceneTest, InactiveObjectAwakesOnFirstActivation) {
  Object* o =
      Instantiate(Doc(R"({"name":"A","active":false,"components":[{"type":"Probe","tag":"a"}]})"), nullptr);
  Engine::Get().RunFrame();
  EXPECT_TRUE(Calls().empty());
  o->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  o->SetActive(false);
  o->SetActive(true);
  // The second activation repeats OnEnable but not Awake. Start is absent because no frame runs
  // after the activation.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(SceneTest, ReferencesResolveInsideTheDocumentAndRemapOnCopy) {
  Object* o = Instantiate(
      Doc(R"({"name":"Root","components":[{"type":"Probe","tag":"r","other":"Base/Text","peer":"Base/Text"}],
      "children":[{"name":"Base","children":[{"name":"Text","components":[{"type":"Probe","tag":"t","number":7}]}]}]})"),
      nullptr);
  auto* p = o->GetComponent<Probe>();
  ASSERT_TRUE(p->other);
  EXPECT_EQ(p->other.get(), o->Find("Base/Text"));
  // Both fields name the same path: the Ref<Object> takes the object there, and the Ref<Probe>
  // takes the Probe on it, whose number is 7.
  EXPECT_EQ(p->peer->number, 7);

  Object* copy = Instantiate(o, nullptr);
  auto* cp = copy->GetComponent<Probe>();
  EXPECT_EQ(cp->tag, "r");
  // A reference inside the copied tree must point at the copy's own Text, not at the original's.
  EXPECT_EQ(cp->other.get(), copy->Find("Base/Text"));
  EXPECT_NE(cp->other.get(), p->other.get());
  EXPECT_EQ(cp->peer->number, 7);
}

TEST_F(SceneTest, DocumentFaultsAreReportedNotFatal) {
  std::vector<std::string> errors;
  Object* o = Instantiate(
      Doc(R"({"name":"X","components":[{"type":"Nope"},{"type":"Probe","number":"seven","other":"Missing"}]})"),
      nullptr, &errors);
  ASSERT_NE(o, nullptr);
  // One error each for the unknown type, the text given for an int, and the path that finds
  // nothing. The Probe is still attached and its number keeps the default 0.
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(o->GetComponent<Probe>()->number, 0);
}

TEST_F(SceneTest, AFieldGivenTwiceKeepsTheFirstAndLeavesNoReferenceBehind) {
  // The second list is longer, so loading it would move the first list's
  // storage while its pending reference fixups still point into it.
  std::vector<std::string> errors;
  Object* o = Instantiate(Doc(R"({"name":"A","components":[{"type":"Button",
      "onClick":[{"target":"B","method":"Poke","arg":1}],
      "onClick":[{"target":"B","method":"Poke","arg":2},{"target":"B","method":"Poke","arg":3}]}],
      "children":[{"name":"B","components":[{"type":"Probe"}]}]})"),
                          nullptr, &errors);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("given twice"), std::string::npos);
  auto* button = o->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->onClick.calls.size(), 1u);
  button->onClick.Invoke();
  // Poke adds, so 1 proves that only the first list ran; the second alone would give 2 + 3 = 5,
  // and both would give 6.
  EXPECT_EQ(o->Find("B")->GetComponent<Probe>()->number, 1);
}

TEST_F(SceneTest, FindByPathIndexAndSiblingOrder) {
  Object* root = World::Get().base()->CreateRoot("R");
  Object* a = root->CreateChild("a");
  Object* b = root->CreateChild("b");
  a->CreateChild("x");
  EXPECT_EQ(root->Find("a/x"), a->GetChild(0));
  EXPECT_EQ(World::Get().FindObject("R/b"), b);
  // The order is now [b, a], which is why a reports index 1 below.
  b->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  EXPECT_EQ(root->FindDeep("x"), a->GetChild(0));
}

TEST_F(SceneTest, ScenesLoadAdditivelyAndTheBaseStays) {
  World::Get().SetSceneSource([](const std::string& name) -> std::optional<json::Value> {
    // Any other name gives no document, which makes the load of "Missing" below return null.
    if (name != "Login") return std::nullopt;
    return Doc(
        R"({"name":"Login","objects":[{"name":"Panel","components":[{"type":"Probe","tag":"l","other":"Panel/Child"}],
                  "children":[{"name":"Child"}]}]})");
  });
  World::Get().base()->CreateRoot("Keep");
  ASSERT_NE(World::Get().LoadSceneNow("Login"), nullptr);
  auto* p = World::Get().FindObject("Panel")->GetComponent<Probe>();
  // In a scene the reference path begins with a root's name, "Panel/Child", while in an
  // instantiated document it is relative to the top object, as in "Base/Text".
  EXPECT_EQ(p->other.get(), World::Get().FindObject("Panel/Child"));
  EXPECT_EQ(World::Get().LoadSceneNow("Missing"), nullptr);
  World::Get().UnloadSceneNow("Login");
  // Asking to unload the base scene must have no effect: Keep, one of its roots, is still found
  // after the frame.
  World::Get().UnloadSceneNow("Base");
  Engine::Get().RunFrame();
  EXPECT_FALSE(World::Get().IsLoaded("Login"));
  EXPECT_NE(World::Get().FindObject("Keep"), nullptr);
}

TEST_F(SceneTest, PersistentBindingCallsMethodWithArgument) {
  Object* o = Instantiate(Doc(R"({"name":"R","components":[{"type":"Probe"}]})"), nullptr);
  PersistentEvent ev;
  // The binding names the object, not the component; Poke is found on the Probe that the object
  // carries.
  ev.calls.push_back({Ref<Object>(o), "Poke", json::Value(5)});
  int runtime = 0;
  ev.AddListener([&] { ++runtime; });
  ev.Invoke();
  EXPECT_EQ(o->GetComponent<Probe>()->number, 5);
  // Listeners added from code run in the same Invoke as the stored bindings.
  EXPECT_EQ(runtime, 1);
  EXPECT_TRUE(ev.BoundTo("Poke"));

  // A method taking a string by reference gets the binding's text.
  PersistentEvent say;
  // The 40 extra characters push the text past the inline buffer of common std::string
  // implementations, so its characters are stored on the heap.
  say.calls.push_back(
      {Ref<Object>(o), "Say", json::Value(std::string(40, 'x') + " a text longer than inline")});
  say.Invoke();
  EXPECT_EQ(o->GetComponent<Probe>()->said, std::string(40, 'x') + " a text longer than inline");
}

}  // namespace
}  // namespace lantern
