/*
 * Builds objects from JSON documents and compares their placement and the reported error lines
 * with expected values. One table-driven test pastes the keys of each case into a child of a small
 * root document and builds it with a LoadContext that collects the errors. The others go a level
 * higher, through CheckSceneDocument and through a scene loaded into the world. All of them use
 * the engine singleton, which the fixture resets before and after each test.
 */
#include "engine/scene/document.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"

namespace lantern {
namespace {

// Text that fails to parse is recorded as a non-fatal failure and gives a default value, so the
// caller goes on without dereferencing an empty result.
json::Value Doc(const std::string& text) {
  auto parsed = json::Parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed.value : json::Value();
}

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().ResetForTest(); }
  void TearDown() override { Engine::Get().ResetForTest(); }
};

// Where a rect document puts its object, and what it reports. The child sits
// under a root so that messages show the object's path in the document.
TEST_F(DocumentTest, RectPositionsAreReadInEitherPlaceAndUnknownKeysAreReported) {
  struct Case {
    // Pasted right after the name and a comma, so it must hold at least one member and no outer
    // braces: "rect": {"size": [10, 10]} becomes {"name": "Btn", "rect": {"size": [10, 10]}}.
    const char* child;  // the child's keys after its name
    Vec3 pos;
    // Cases that give no readable size expect {100, 100}, the default sizeDelta of RectTransform.
    Vec2 size;
    // Must be listed in sorted order, because the collected errors are sorted before the
    // comparison.
    std::vector<std::string> errors;
  } cases[] = {
      {R"("rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pos": [-30, 30], "size": [140, 140]})",
       {-30, 30, 0},
       {140, 140},
       {}},
      {R"("rect": {"pos": [5, 6, 7]})", {5, 6, 7}, {100, 100}, {}},
      // The older form, beside the rect, stays read.
      {R"("pos": [-30, 30], "rect": {"size": [140, 140]})", {-30, 30, 0}, {140, 140}, {}},
      {R"("pos": [1, 2], "rect": {"pos": [3, 4]})",
       {3, 4, 0},
       {100, 100},
       {"Doc: Root/Btn: pos given both beside and inside rect; the rect's is kept"}},
      // An unknown key is reported; the keys beside it are still read.
      {R"("rect": {"position": [-30, 30], "size": [140, 140]})",
       {0, 0, 0},
       {140, 140},
       {"Doc: Root/Btn.rect: unknown key 'position'"}},
      {R"("rect": {"sizeDelta": [10, 10], "anchoredPosition": [1, 1]})",
       {0, 0, 0},
       {100, 100},
       {"Doc: Root/Btn.rect: unknown key 'anchoredPosition'", "Doc: Root/Btn.rect: unknown key 'sizeDelta'"}},
      {R"("position": [4, 4], "rect": {"size": [10, 10]})",
       {0, 0, 0},
       {10, 10},
       {"Doc: Root/Btn: unknown key 'position'"}},
      {R"("rect": {"pos": "left"})", {0, 0, 0}, {100, 100}, {"Doc: Root/Btn.rect: bad pos"}},
      {R"("rect": [0, 0, 10, 10], "pos": [1, 2])",
       {1, 2, 0},
       {100, 100},
       {"Doc: Root/Btn: rect is not an object"}},
      {R"("rot": "90", "active": 1, "children": {}, "components": [{"type": "Image", "enabled": "no"}])",
       {0, 0, 0},
       {100, 100},
       {"Doc: Root/Btn.Image: bad enabled", "Doc: Root/Btn: bad active", "Doc: Root/Btn: bad rot",
        "Doc: Root/Btn: children is not a list"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    json::Value doc = Doc(std::string(R"({"name": "Root", "children": [{"name": "Btn", )") + c.child + "}]}");
    LoadContext ctx;
    ctx.where = "Doc";
    auto tree = BuildObject(doc, ctx);
    // A null tree ends the whole test, later cases included; the EXPECT checks further down let
    // the loop go on.
    ASSERT_NE(tree, nullptr);
    Object* btn = tree->Find("Btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->transform.localPosition, c.pos);
    EXPECT_EQ(btn->rect.sizeDelta, c.size);
    std::vector<std::string> errors = ctx.errors;
    // Sorting keeps the order of reporting out of the test. The order is by character, so
    // "Root/Btn.Image" comes before "Root/Btn:" since '.' sorts before ':'.
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, c.errors);
  }
}

TEST_F(DocumentTest, SceneDocumentsAreCheckedWithTheirReferencesAmongTheirRoots) {
  // The content path starts at the root Other while the ScrollRect sits under Canvas, so an empty
  // error list needs references to be looked up among all the roots.
  json::Value good = Doc(R"({"name": "Main", "objects": [
      {"name": "Canvas", "rect": {"size": [1080, 1920]}, "children": [
        {"name": "Btn", "rect": {"pos": [-30, 30]},
         "components": [{"type": "ScrollRect", "content": "Other/Panel"}]}]},
      {"name": "Other", "children": [{"name": "Panel"}]}]})");
  EXPECT_EQ(CheckSceneDocument(good, "Scenes/Main.scene"), std::vector<std::string>{});

  // The misspelt "object" stands beside a valid "objects", so both faults appear only if checking
  // goes on after the first. These messages are compared unsorted, which fixes their order too.
  json::Value bad = Doc(R"({"name": "Main", "object": [],
      "objects": [{"name": "Canvas", "children": [{"name": "Btn", "rect": {"poss": [-30, 30]}}]}]})");
  EXPECT_EQ(CheckSceneDocument(bad, "Scenes/Main.scene"),
            (std::vector<std::string>{"Scenes/Main.scene: scene: unknown key 'object'",
                                      "Scenes/Main.scene: Canvas/Btn.rect: unknown key 'poss'"}));
}

// A scene loaded into the world places its objects by a position in the rect.
TEST_F(DocumentTest, ALoadedSceneHonoursAPositionInsideARect) {
  World::Get().SetSceneSource([](const std::string&) -> std::optional<json::Value> {
    return Doc(R"({"name": "S", "objects": [{"name": "Btn", "rect": {"pivot": [1, 0], "pos": [-40, 60]}}]})");
  });
  Scene* s = World::Get().LoadSceneNow("S");
  ASSERT_NE(s, nullptr);
  Object* btn = s->Find("Btn");
  ASSERT_NE(btn, nullptr);
  // Two numbers leave z at 0, and the pivot does not shift the stored position.
  EXPECT_EQ(btn->transform.localPosition, (Vec3{-40, 60, 0}));
  EXPECT_EQ(btn->rect.pivot, (Vec2{1, 0}));
}

}  // namespace
}  // namespace lantern
