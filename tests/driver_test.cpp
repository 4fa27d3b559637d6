// The headless client driven by scripts: the exit status tells whether the
// script held.
#include <gtest/gtest.h>

#include "e2e_util.h"

namespace {

// Runs that pass the same dir share its data folder and overwrite one script.txt, so a second run
// starts with what the first one left there.
e2e::RunResult RunScript(const e2e::TempDir& dir, const std::string& script) {
  e2e::WriteFile(dir / "script.txt", script);
  return e2e::Run({e2e::BinDir() + "/lantern", "--headless", "--virtual-clock", "--data-dir", dir / "data",
                   "--script", dir / "script.txt"},
                  {}, 120);
}

TEST(Driver, ScriptWaitsForLoginAndQuits) {
  e2e::TempDir dir;
  auto r = RunScript(dir, "# reach the login screen\nwait-scene Login 20\nwait-log InitializeGame\nquit\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

TEST(Driver, FailingStepExitsNonZeroNamingTheStepAndLine) {
  e2e::TempDir dir;
  auto r = RunScript(dir, "wait-scene Login 20\n\nwait-scene Nowhere 0.5\nquit\n");
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.output.find("script line 3: wait-scene Nowhere 0.5"), std::string::npos) << r.output;
  auto bad = RunScript(dir, "tap \"unclosed\n");
  EXPECT_NE(bad.exit_code, 0);
  EXPECT_NE(bad.output.find("unclosed quote"), std::string::npos) << bad.output;
}

}  // namespace
