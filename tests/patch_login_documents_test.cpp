// The Patch, Login, Loading and Main scenes and the login templates load
// without a fault: every component type, field and reference they name exists.
#include <gtest/gtest.h>

#include "engine/json/value.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/document.h"
#include "engine/scene/world.h"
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

TEST(PatchLoginDocuments, TemplatesHaveNoFaults) {
  for (const char* name : {"Panel_InputName", "Panel_SetPassword"}) {
    SCOPED_TRACE(name);
    auto doc = ReadDoc(e2e::SourceDir() + "/assets/templates/" + name + ".prefab");
    ASSERT_TRUE(doc);
    EXPECT_EQ(lantern::CheckDocument(*doc, name), std::vector<std::string>{});
  }
}

}  // namespace
