/*
 * Checks the log text builders, the random source and the list draw by their visible results. The
 * random source is shared and its state carries over between tests, so a test either seeds it,
 * restores its state or asserts what holds for any draw. Log checks create their LogCapture before
 * the call whose line they inspect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/log/log.h"
#include "game/util/list_random_select.h"
#include "game/util/quote.h"
#include "game/util/rand_tool.h"
#include "game/util/timewatch.h"

namespace {

TEST(Quote, LineForms) {
  struct Case {
    Quote quote;
    std::string expected;
  };
  std::vector<Case> cases;
  cases.push_back({Quote("Title"), "Title { }"});
  // Add returns a reference to the temporary Quote, so its text is moved into the case before the
  // statement ends.
  cases.push_back({std::move(Quote("").Add("a").Add("b")), " { a, b, }"});
  cases.push_back(
      {std::move(Quote("").Add("Add asset").Add("sheet", "0.01 MB")), " { Add asset, sheet=0.01 MB, }"});
  cases.push_back({std::move(Quote("T").Add(12).Add("x", 1.5).Add("on", true)), "T { 12, x=1.5, on=True, }"});
  for (auto& c : cases) EXPECT_EQ(c.quote.ToString(), c.expected);
}

TEST(Profiler, WritesTheTimingLine) {
  lantern::LogCapture log;
  float s = Profiler().Add("Add sheet").Add("ActionData.json").Report();
  EXPECT_GE(s, 0.0f);
  ASSERT_EQ(log.Texts().size(), 1u);
  const std::string line = log.Texts()[0];
  // The measured time varies, so just the prefix and the final "s" are compared.
  EXPECT_EQ(line.rfind(" { Add sheet, ActionData.json, } >> ", 0), 0u) << line;
  EXPECT_EQ(line.back(), 's');
  EXPECT_EQ(Timewatch::Format("m", 0.25f), "m >> 0.25s");
  Timewatch silent(false);
  EXPECT_EQ(silent.Report(), 0.0f);
  EXPECT_EQ(log.Texts().size(), 1u) << "no message, no line";
}

TEST(RandTool, RangesSeedsAndState) {
  RandTool::SetSeed(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(RandTool::NextInt(0, 3, true));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  seen.clear();
  for (int i = 0; i < 2000; ++i) seen.insert(RandTool::NextInt(0, 3, false));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(RandTool::NextInt(5, 5), 5) << "empty range gives min";
  // The span is 2 - 5 + 1 = -2, which counts as empty even when inclusive.
  EXPECT_EQ(RandTool::NextInt(5, 2, true), 5);
  // This range has 2^32 values, more than a 32-bit span could hold.
  EXPECT_GE(RandTool::NextInt(INT32_MIN, INT32_MAX, true), INT32_MIN);

  for (int i = 0; i < 1000; ++i) {
    float f = RandTool::NextFloat(2.0f, 3.0f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 3.0f);
  }
  auto state = RandTool::GetState();
  int a = RandTool::NextInt(0, 1000000);
  // Putting the saved state back rewinds the source, so the same call must give the same number.
  RandTool::SetState(state);
  EXPECT_EQ(RandTool::NextInt(0, 1000000), a);
  RandTool::SetSeed(42);
  int first = RandTool::NextInt(0, 1000000);
  RandTool::SetSeed(42);
  EXPECT_EQ(RandTool::NextInt(0, 1000000), first);
  EXPECT_EQ(RandTool::NextList(std::vector<int>{7}), 7);
}

TEST(ListRandomSelect, DrawsWithoutRepetition) {
  std::vector<int> input{1, 2, 3, 4, 5};
  auto all = ToolKit::ListRandomSelect(input, 5);
  ASSERT_TRUE(all);
  // Drawing five of five gives a permutation, so sorting must restore the input; a repeated
  // element would show here.
  auto sorted = *all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, input);
  EXPECT_EQ(input, (std::vector<int>{1, 2, 3, 4, 5})) << "input untouched";
  EXPECT_EQ(ToolKit::ListRandomSelect(input, 2)->size(), 2u);

  lantern::LogCapture log;
  EXPECT_FALSE(ToolKit::ListRandomSelect(input, 6));
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Error, "Count is larger than the size of the input list."));
}

}  // namespace
