/*
 * Checks the ManRules functions against tables of inputs and expected results, with most rows
 * placed on either side of a limit. Since the functions take the time and the idle and line draws
 * as arguments, the cases need no scene, clock or random source. Only the conversation test draws
 * at random, and it checks properties of the result instead of a fixed pick. A change to a limit
 * in the rules has to be matched by the rows around it here.
 */
#include "game/house/man_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "game/base/sheets/sheet_define.h"
#include "game/util/rand_tool.h"

namespace {

using AT = Define::ActionType;
using MS = Define::ManState;
using P = ManRules::Presentation;
using namespace std::chrono_literals;

// A fixed moment, so that an action's end can be put exactly at it or seconds after it. The
// default end {} lies 1000000 seconds earlier.
const lantern::WallTime kNow = lantern::WallTime{} + 1000000s;

// Several rows satisfy more than one rule to pin down which wins: a dead man with an outing still
// running shows the tomb, and a man marked asleep at level 7 with an outing running is absent. The
// ends kNow + 1s and kNow show that the outing is over at the very second it ends.
TEST(ManRules, PresentationByStateHouseLevelAndAction) {
  struct Case {
    MS state;
    bool sleep;
    int houseLv, actionId;
    lantern::WallTime end;
    P shown;
  } cases[] = {
      {MS::Normal, false, 1, 0, {}, P::Present},
      {MS::Sick, false, 12, 0, {}, P::Present},
      {MS::Away, false, 5, 0, {}, P::Absent},
      {MS::Away, true, 9, 6001010, kNow + 60s, P::Absent},
      {MS::Dead, true, 9, 0, {}, P::Tomb},
      {MS::Dead, false, 2, 6001010, kNow + 60s, P::Tomb},
      // Out of the house only while an action above 6001000 still runs.
      {MS::Normal, false, 5, 6001001, kNow + 1s, P::Absent},
      {MS::Normal, false, 5, 6001001, kNow, P::Present},
      {MS::Normal, false, 5, 6001000, kNow + 60s, P::Present},
      {MS::Normal, false, 5, 6000010, kNow + 60s, P::Present},
      // Asleep: in the bed from level 7, in place below.
      {MS::Normal, true, 6, 0, {}, P::AsleepInPlace},
      {MS::Normal, true, 7, 0, {}, P::InBed},
      {MS::Sick, true, 20, 0, {}, P::InBed},
      {MS::Normal, true, 7, 6001010, kNow + 60s, P::Absent},
  };
  for (const auto& c : cases) {
    // The inputs are printed on a failure because all rows share this one line, which would not
    // tell which of them broke.
    EXPECT_EQ(ManRules::GetPresentation(c.state, c.sleep, c.houseLv, c.actionId, c.end, kNow), c.shown)
        << "state " << int(c.state) << " sleep " << c.sleep << " lv " << c.houseLv << " action "
        << c.actionId;
  }
}

// Besides the six known words, two unknown ones and the empty string check the fallback to Out.
TEST(ManRules, ShowTypeSelectsTheBehaviour) {
  std::pair<const char*, AT> cases[] = {{"read", AT::Read},   {"cook", AT::Cook},   {"sword", AT::Sword},
                                        {"think", AT::Think}, {"dance", AT::Dance}, {"free", AT::Free},
                                        {"light", AT::Out},   {"walk", AT::Out},    {"", AT::Out}};
  for (auto [word, type] : cases) EXPECT_EQ(ManRules::GetActionType(word), type) << word;
}

// The early rows also meet conditions further down the ladder, so swapping two lines there shows
// up here: the Away row has hungry 0, tired 0 and busy set, yet expects 9001521. Hungry 20 and
// tired 10 are the first values without a warning, and only then does busy turn the tip into 0.
TEST(ManRules, StateTipTakesTheFirstMatch) {
  struct Case {
    MS state;
    int hungry, tired;
    bool busy;
    int key;
  } cases[] = {
      {MS::Away, 0, 0, true, 9001521},      {MS::Dead, 0, 0, false, 9001522},
      {MS::Sick, 5, 5, false, 9001520},     {MS::Normal, 19, 5, false, 9001519},
      {MS::Normal, 20, 9, false, 9001518},  {MS::Normal, 20, 10, true, 0},
      {MS::Normal, 20, 10, false, 9001523},
  };
  for (const auto& c : cases) EXPECT_EQ(ManRules::StateTipKey(c.state, c.hungry, c.tired, c.busy), c.key);
}

// The draws sit at band edges where they can: 34 is the last Walk and 35 the first Daze of the
// normal table. With hungry 19 and then tired 9, the same draws 10 and 54 give Hungry and then
// Crazy. The sick row with hungry 0 and tired 0 shows that sickness is decided before the bad
// table is considered.
TEST(ManRules, IdleBehaviourByStateAndDraw) {
  struct Case {
    MS state;
    int hungry, tired, r;
    AT act;
  } cases[] = {
      {MS::Normal, 100, 100, 0, AT::Walk},
      {MS::Normal, 100, 100, 34, AT::Walk},
      {MS::Normal, 100, 100, 35, AT::Daze},
      {MS::Normal, 100, 100, 57, AT::Idle},
      {MS::Normal, 100, 100, 62, AT::Rest},
      {MS::Normal, 100, 100, 69, AT::Cute},
      {MS::Normal, 100, 100, 99, AT::Idle},
      // Hungry or tired: the bad table; its middle band follows which of the two.
      {MS::Normal, 19, 50, 9, AT::Walk},
      {MS::Normal, 19, 50, 10, AT::Hungry},
      {MS::Normal, 19, 50, 54, AT::Hungry},
      {MS::Normal, 50, 9, 10, AT::Crazy},
      {MS::Normal, 50, 9, 54, AT::Crazy},
      {MS::Normal, 50, 9, 55, AT::Daze},
      // Sick whatever his hunger.
      {MS::Sick, 200, 100, 4, AT::Walk},
      {MS::Sick, 200, 100, 5, AT::Hungry},
      {MS::Sick, 0, 0, 50, AT::Sick},
      {MS::Sick, 200, 100, 80, AT::Crazy},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ManRules::FreeActionFor(c.r, c.state, c.hungry, c.tired), c.act)
        << "state " << int(c.state) << " hungry " << c.hungry << " tired " << c.tired << " r " << c.r;
  }
}

// Stage 1001100 is one below TalkStageFirst, so its first row stays with the early lines although
// he is sick, exhausted and much loved. The later rows walk down the ladder with the limits 50,
// 100, 10000, 4000 and 2000. Love 1999 falls back to the early lines even late in the story: draw
// 2 gives 999002 and draw 5 gives silence.
TEST(ManRules, LinesByStoryStateAndLove) {
  constexpr int late = 1001101;
  struct Case {
    int stage;
    MS state;
    int tired, hungry, love, early, n, key;
  } cases[] = {
      // Before the story has gone far: three lines, one time in three.
      {1001100, MS::Sick, 0, 0, 99999, 1, 5, 999001},   {1001100, MS::Normal, 100, 200, 0, 3, 5, 999003},
      {1001100, MS::Normal, 100, 200, 0, 4, 5, 0},      {late, MS::Sick, 0, 0, 0, 9, 7, 904007},
      {late, MS::Normal, 0, 0, 0, 9, 1, 901001},        {late, MS::Normal, 49, 0, 0, 9, 20, 900020},
      {late, MS::Normal, 50, 0, 0, 9, 2, 902002},       {late, MS::Normal, 50, 99, 0, 9, 3, 903003},
      {late, MS::Normal, 50, 100, 10000, 9, 4, 909004}, {late, MS::Normal, 50, 100, 9999, 9, 4, 908004},
      {late, MS::Normal, 50, 100, 4000, 9, 4, 908004},  {late, MS::Normal, 50, 100, 2000, 9, 4, 907004},
      {late, MS::Normal, 50, 100, 1999, 2, 4, 999002},  {late, MS::Normal, 50, 100, 1999, 5, 4, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ManRules::GetTalkStrID(c.stage, c.state, c.tired, c.hungry, c.love, c.early, c.n), c.key)
        << "stage " << c.stage << " tired " << c.tired << " hungry " << c.hungry << " love " << c.love;
  }
  // Talk intervals by love.
  std::tuple<int, double, double> ranges[] = {{199, 20, 45}, {200, 15, 35}, {999, 15, 35}, {1000, 10, 25}};
  // Love 199 and 200, then 999 and 1000, are the last value of one range and the first of the
  // next.
  for (auto [love, lo, hi] : ranges) {
    auto r = ManRules::NextTalkRangeByLove(love);
    EXPECT_EQ(r.min, lo) << love;
    EXPECT_EQ(r.max, hi) << love;
  }
}

// The seconds can be compared exactly although they are doubles, because halving and doubling
// these values loses nothing in binary.
TEST(ManRules, FinishNowPriceAndShownDuration) {
  EXPECT_EQ(ManRules::FinishNowPrice(61), 2);
  EXPECT_EQ(ManRules::FinishNowPrice(60), 1);
  EXPECT_EQ(ManRules::FinishNowPrice(0.2), 1);
  EXPECT_EQ(ManRules::FinishNowPrice(0), 0);

  auto d = ManRules::ActionDuration(60, 13, 50, 50, MS::Normal);
  EXPECT_EQ(d.seconds, 60);
  EXPECT_FALSE(d.slowed);
  d = ManRules::ActionDuration(60, 14, 50, 50, MS::Normal);
  EXPECT_EQ(d.seconds, 30);
  // Halved for the level and doubled for hunger, the time is back at 60, so only the slowed flag
  // tells this case from an ordinary one.
  d = ManRules::ActionDuration(60, 14, 0, 50, MS::Normal);
  EXPECT_EQ(d.seconds, 60);
  EXPECT_TRUE(d.slowed);
  EXPECT_TRUE(ManRules::ActionDuration(60, 1, 50, 0, MS::Normal).slowed);
  EXPECT_EQ(ManRules::ActionDuration(90, 1, 50, 50, MS::Sick).seconds, 180);
}

// Trash stands in for the keys that are not harvests and must give 0.
TEST(ManRules, HarvestItemTypes) {
  EXPECT_EQ(ManRules::HarvestItemType(Define::TickerType::GreenPot), 6);
  EXPECT_EQ(ManRules::HarvestItemType(Define::TickerType::PerplePot), 7);
  EXPECT_EQ(ManRules::HarvestItemType(Define::TickerType::Tree), 14);
  EXPECT_EQ(ManRules::HarvestItemType(Define::TickerType::Trash), 0);
}

// Each pair in stages is an UnlockStage and a RelockStage, and the keys run from 100 in sheet
// order, so a key names its row directly.
TEST(ManRules, TalkWithChoicesInSheetOrderOrThreeDrawn) {
  std::vector<SheetDefine::TalkWithData> sheet(5);
  int stages[][2] = {{0, 99}, {10, 99}, {0, 10}, {5, 99}, {30, 99}};
  for (int i = 0; i < 5; ++i) {
    sheet[size_t(i)].pkey = 100 + i;
    sheet[size_t(i)].UnlockStage = stages[i][0];
    sheet[size_t(i)].RelockStage = stages[i][1];
  }
  std::vector<const SheetDefine::TalkWithData*> rows;
  // The pointers lead into sheet, which got its full size at the start; adding to it after this
  // loop could move the rows and leave the pointers dangling.
  for (auto& r : sheet) rows.push_back(&r);
  // At stage 10: rows 0, 1 and 3 are open, 2 has relocked.
  RandTool::SetSeed(7);
  auto three = ManRules::TalkWithChoices(rows, 10);
  // Compared as sets, since with three open rows the order belongs to the draw.
  EXPECT_EQ(std::set<int>(three.begin(), three.end()), (std::set<int>{100, 101, 103}));
  // At stage 4 only two are open: both, in sheet order.
  EXPECT_EQ(ManRules::TalkWithChoices(rows, 4), (std::vector<int>{100, 102}));
  // At stage 40 four are open: three different ones of them.
  auto drawn = ManRules::TalkWithChoices(rows, 40);
  // An assertion that ends the test here, so the checks below run on three entries. The set then
  // shrinks below three if a key was drawn twice, and 102 must be missing because its row relocked
  // at stage 10.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 3u);
  for (int k : drawn) EXPECT_NE(k, 102);
}

}  // namespace
