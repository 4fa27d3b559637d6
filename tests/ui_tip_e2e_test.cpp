// The headless client pops a tip, a script taps its close button and sees
// it gone; under a held loading cover the same tap cannot get through.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_util.h"
#include "engine/json/value.h"

namespace fs = std::filesystem;

namespace {

// WriteBase has to run before RunScript in each test: SetUp copies the templates but leaves the
// Scenes folder empty, and the client is started on this content folder.
class UiTipE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    source = e2e::SourceDir();
    lantern = fs::path(e2e::BinDir()) / "lantern";
    dir = tmp.path();
    // Making content/Scenes also makes content, the parent that the copy of the templates needs.
    fs::create_directories(dir / "content/Scenes");
    fs::copy(source / "assets/templates", dir / "content/Prefeb", fs::copy_options::recursive);
  }

  // The real base scene with a tip opener in place of the flow controller.
  void WriteBase(bool holdCover) {
    std::ifstream in(source / "assets/scenes/Base.scene");
    std::stringstream ss;
    ss << in.rdbuf();
    lantern::json::Value scene = *lantern::json::Parse(ss.str()).value;
    lantern::json::Array objects;
    // SysMain is left out so that only the opener added below decides what appears; the other
    // objects keep their order.
    for (auto& o : scene["objects"].AsArray())
      if (o["name"].AsString() != "SysMain") objects.push_back(o);
    lantern::json::Value opener;
    opener.Set("name", "TipOpener");
    lantern::json::Value comp;
    comp.Set("type", "DebugTipOpener");
    comp.Set("text", "Hello from the script");
    comp.Set("holdCover", holdCover);
    opener.Set("components", lantern::json::Value(lantern::json::Array{comp}));
    objects.push_back(opener);
    scene.Set("objects", lantern::json::Value(objects));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before RunScript starts a client that reads it.
    std::ofstream(dir / "content/Scenes/Base.scene") << lantern::json::Write(scene);
  }

  int RunScript(const std::string& script) {
    e2e::WriteFile((dir / "script.txt").string(), script);
    auto r =
        e2e::Run({lantern.string(), "--headless", "--virtual-clock", "--content", (dir / "content").string(),
                  "--data-dir", (dir / "data").string(), "--script", (dir / "script.txt").string()},
                 {}, 60);
    // The output is kept in the fixture so that a failed check can print it and a test can search
    // it.
    output = r.output;
    return r.exit_code;
  }

  e2e::TempDir tmp{"lantern_ui_e2e"};
  fs::path source, lantern, dir;
  std::string output;
};

TEST_F(UiTipE2E, ScriptClosesATipByItsButton) {
  WriteBase(false);
  // A failed step would end in a non-zero exit code, so this one code covers the text, the tap and
  // both log lines.
  int rc = RunScript(
      "wait-text \"Hello from the script\" 5\n"
      "tap @OnClickClose 5\n"
      "wait-log \"Tip closing\" 5\n"
      "wait-log \"Tip gone\" 5\n"
      "quit\n");
  EXPECT_EQ(rc, 0) << output;
}

TEST_F(UiTipE2E, TheLoadingCoverStopsTheTap) {
  WriteBase(true);
  // Here the tap is meant to fail, so exit code 1 is the pass; the message is checked too, since
  // another failure could give the same code.
  int rc = RunScript(
      "wait-text \"Hello from the script\" 5\n"
      "tap @OnClickClose 0.5\n"
      "quit\n");
  EXPECT_EQ(rc, 1) << output;
  EXPECT_NE(output.find("not found or not tappable"), std::string::npos) << output;
}

}  // namespace
