// The Patch, Login, Loading and Main scenes and the login templates load
// without a fault: every component type, field and reference they name exists;
// the house's panels cover its buttons.
#include <gtest/gtest.h>

#include "engine/json/value.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
#include "engine/ui/hit_testing.h"
#include "tests/e2e_util.h"

namespace {

std::optional<lantern::json::Value> ReadDoc(const std::string& path) {
  auto parsed = lantern::json::Parse(e2e::ReadFile(path));
  if (!parsed.ok()) return std::nullopt;
  return parsed.value;
}

TEST(PatchLoginDocuments, ScenesLoadWithoutFaults) {
  lantern::Engine::Get().ResetForTest();
  std::string dir = e2e::SourceDir() + "/assets/scenes/";
  lantern::World::Get().SetSceneSource(
      [dir](const std::string& name) { return ReadDoc(dir + name + ".scene"); });
  for (const char* name : {"Patch", "Login", "Loading", "Main"}) {
    SCOPED_TRACE(name);
    lantern::LogCapture log;
    ASSERT_TRUE(lantern::World::Get().LoadSceneNow(name));
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, lantern::LogLevel::Error) << line.text;
    lantern::World::Get().UnloadSceneNow(name);
    lantern::Engine::Get().RunFrame();
  }
  lantern::Engine::Get().ResetForTest();
}

// The buttons of the house a tap may reach: those outside its panels (the
// info strip's included).
void HouseButtons(lantern::Object* o, std::vector<lantern::Object*>& out) {
  for (auto& ch : o->children()) {
    if (!ch->activeSelf()) continue;
    if (ch->name().starts_with("Panel") && ch->name() != "PanelInfo") continue;
    if (!lantern::PointerHandlersOf(ch.get()).empty()) out.push_back(ch.get());
    HouseButtons(ch.get(), out);
  }
}

// A panel opened over the house dims it and takes the taps meant for the
// buttons under it: drawn before them, it would leave them bright and live.
TEST(PatchLoginDocuments, EveryPanelOfTheHouseCoversItsButtons) {
  lantern::Engine::Get().ResetForTest();
  std::string dir = e2e::SourceDir() + "/assets/scenes/";
  lantern::World::Get().SetSceneSource(
      [dir](const std::string& name) { return ReadDoc(dir + name + ".scene"); });
  lantern::Scene* main = lantern::World::Get().LoadSceneNow("Main");
  ASSERT_TRUE(main);
  lantern::Object* canvas = main->Find("MainCanvas");
  ASSERT_TRUE(canvas);
  std::vector<lantern::Object*> buttons;
  HouseButtons(canvas, buttons);
  ASSERT_GT(buttons.size(), 5u);
  lantern::Engine::Get().RunFrame();  // the panels' controllers start
  for (lantern::Object* b : buttons) EXPECT_TRUE(lantern::Reachable(b)) << b->Path();
  for (const char* panel : {"PanelSetting", "PanelAction", "PanelHouseLvUp", "PanelClothes"}) {
    SCOPED_TRACE(panel);
    lantern::Object* p = canvas->Find(panel);
    ASSERT_TRUE(p);
    p->SetActive(true);
    for (lantern::Object* b : buttons) EXPECT_FALSE(lantern::Reachable(b)) << b->Path();
    p->SetActive(false);
  }
  lantern::Engine::Get().ResetForTest();
}

TEST(PatchLoginDocuments, TemplatesHaveNoFaults) {
  for (const char* name : {"Panel_InputName", "Panel_SetPassword"}) {
    SCOPED_TRACE(name);
    auto doc = ReadDoc(e2e::SourceDir() + "/assets/templates/" + name + ".prefab");
    ASSERT_TRUE(doc);
    EXPECT_EQ(lantern::CheckDocument(*doc, name), std::vector<std::string>{});
  }
}

}  // namespace
