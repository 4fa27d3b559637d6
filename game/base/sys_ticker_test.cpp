/*
 * Registers timers in the service's process-wide tables, steps the engine and counts handler
 * calls. Single frames show that a timer waits after registration; RunUntilPass and RunPasses then
 * bring on the passes that fire it. Expected counts rest on two clocks: tickers compare a
 * wall-clock due time, loops read a stopwatch. Handlers capture test locals by reference, so those
 * must outlive the calls.
 */
#include "game/base/sys_ticker.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/base/sys_ticker_test_util.h"

namespace {

using lantern::Engine;
using lantern::WallTime;
using Key = Define::TickerType;

// Records what a timer's handlers were called with, pass by pass.
struct Calls {
  int refresh = 0, finish = 0;
  int finishPass = -1;
  std::vector<WallTime> seen;
  // The handler holds this object by address, so it must not move or die while a timer can call
  // it.
  SysTicker::TickerHandler Refresh() {
    return [this](WallTime t) {
      ++refresh;
      seen.push_back(t);
    };
  }
  // The pass number is read through the pointer when the handler runs, not when the ticker is
  // registered.
  SysTicker::TickerHandler Finish(const int* pass = nullptr) {
    return [this, pass](WallTime t) {
      ++finish;
      seen.push_back(t);
      if (pass) finishPass = *pass;
    };
  }
};

class SysTickerTest : public TickerFixture {};

// ---- tickers

struct TickerCase {
  const char* name;
  double sec;
  int refreshes;   // passes that show the time left before it is due
  int finishPass;  // the pass (from 1) on which it finishes
};

class TickerDueTest : public TickerFixture, public ::testing::WithParamInterface<TickerCase> {};

TEST_P(TickerDueTest, FinishesOnceOnTheFirstPassAtOrAfterItsTime) {
  const TickerCase& c = GetParam();
  Calls calls;
  int pass = 0;
  SysTicker::AddTickers(Key::SixGift, c.sec, calls.Refresh(), calls.Finish(&pass));
  const WallTime due = SysTicker::dirTickers.at(Key::SixGift)->dateTime;

  // Nothing fires at registration or before the next pass, even when due.
  Engine::Get().RunFrame();
  EXPECT_EQ(calls.finish, 0);
  EXPECT_EQ(calls.refresh, 0);

  // Counts in the variable the Finish handler points at. Six passes go beyond the latest expected
  // finish, pass 3, so a second finish would show.
  for (pass = 1; pass <= 6; ++pass) RunUntilPass();
  EXPECT_EQ(calls.finish, 1);
  EXPECT_EQ(calls.finishPass, c.finishPass);
  EXPECT_EQ(calls.refresh, c.refreshes);
  for (WallTime t : calls.seen) EXPECT_EQ(t, due);
  EXPECT_FALSE(SysTicker::dirTickers.count(Key::SixGift));
}

// With passes about a second apart, 2.5 s refreshes on passes 1 and 2 and finishes on 3; 0.4 s is
// already over on pass 1, so it never refreshes.
INSTANTIATE_TEST_SUITE_P(Seconds, TickerDueTest,
                         ::testing::Values(TickerCase{"InThePast", -5, 0, 1}, TickerCase{"Now", 0, 0, 1},
                                           TickerCase{"WithinASecond", 0.4, 0, 1},
                                           TickerCase{"InTwoAndAHalfSeconds", 2.5, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysTickerTest, TickerDueAtAPastWallTimeWaitsForThePass) {
  Calls calls;
  SysTicker::AddTickers(Key::CatWork, Now() - std::chrono::hours(1), nullptr, calls.Finish());
  Engine::Get().RunFrame();
  EXPECT_EQ(calls.finish, 0);
  RunUntilPass();
  EXPECT_EQ(calls.finish, 1);
}

TEST_F(SysTickerTest, TickerWithoutHandlersIsDroppedWhenDue) {
  SysTicker::AddTickers(Key::HouseUI, 0.0, nullptr, nullptr);
  RunUntilPass();
  EXPECT_TRUE(SysTicker::dirTickers.empty());
}

// ---- replacing under a held key

TEST_F(SysTickerTest, RegisteringUnderAHeldKeyReplacesTheOldTimer) {
  Calls oldTicker, newTicker;
  int oldLoop = 0, newLoop = 0;
  SysTicker::AddTickers(Key::ManAction, 0.0, oldTicker.Refresh(), oldTicker.Finish());
  SysTicker::AddTickers(Key::ManAction, 2.5, newTicker.Refresh(), newTicker.Finish());
  SysTicker::AddLoops(Key::ManSpine, 1.0, [&] { ++oldLoop; });
  SysTicker::AddLoops(Key::ManSpine, 1.0, [&] { ++newLoop; });
  RunPasses(4);
  EXPECT_EQ(oldTicker.refresh + oldTicker.finish, 0);
  EXPECT_EQ(newTicker.refresh, 2);
  EXPECT_EQ(newTicker.finish, 1);
  EXPECT_EQ(oldLoop, 0);
  EXPECT_EQ(newLoop, 4);
}

TEST_F(SysTickerTest, TimerReplacedByAnEarlierHandlerOfThePassNeverRuns) {
  // Both are due in the same pass; the pass visits keys in order, so the
  // Enegry ticker's handler replaces the SixGift ticker before its turn.
  int first = 0, second = 0, replacement = 0;
  SysTicker::AddTickers(Key::Enegry, 0.0, nullptr, [&](WallTime) {
    ++first;
    SysTicker::AddTickers(Key::SixGift, 0.0, nullptr, [&](WallTime) { ++replacement; });
  });
  SysTicker::AddTickers(Key::SixGift, 0.0, nullptr, [&](WallTime) { ++second; });
  // The pass's snapshot still holds the old SixGift entry, but StillHeld finds another pointer
  // under the key and skips it. The replacement is not in the snapshot at all.
  RunUntilPass();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(replacement, 0) << "a timer registered during a pass waits for the next one";
  RunUntilPass();
  EXPECT_EQ(replacement, 1);
}

TEST_F(SysTickerTest, FinishHandlerRegisteringUnderItsOwnKeyKeepsTheNewTicker) {
  int finishes = 0;
  // Named so that it can register itself again; AddTickers stores a copy each time. The count ends
  // the chain at the third finish.
  std::function<void(WallTime)> again = [&](WallTime) {
    if (++finishes < 3) SysTicker::AddTickers(Key::ManState, 0.0, nullptr, again);
  };
  SysTicker::AddTickers(Key::ManState, 0.0, nullptr, again);
  RunUntilPass();
  EXPECT_EQ(finishes, 1);
  // EraseNoted erases a finished entry only while the table holds that same pointer, so the
  // handler's new ticker stays.
  ASSERT_TRUE(SysTicker::dirTickers.count(Key::ManState));
  RunPasses(3);
  EXPECT_EQ(finishes, 3);
  EXPECT_FALSE(SysTicker::dirTickers.count(Key::ManState));
}

TEST_F(SysTickerTest, LoopHandlerReplacingItsOwnLoopTakesEffectNextPass) {
  int slow = 0, fast = 0;
  SysTicker::AddLoops(Key::NpcAction, 1.0, [&] {
    ++fast;
    // The snapshot keeps the old loop alive, so the restart after this handler touches the old
    // stopwatch, not the new one.
    SysTicker::AddLoops(Key::NpcAction, 3.0, [&] { ++slow; });
  });
  RunUntilPass();
  EXPECT_EQ(fast, 1);
  // The 3-second loop began during pass 1, so it reaches its interval on the last of these passes,
  // pass 4.
  RunPasses(3);
  EXPECT_EQ(fast, 1);
  EXPECT_EQ(slow, 1);
}

// ---- loops

struct LoopCase {
  const char* name;
  double interval;
  std::vector<int> firingPasses;  // within the first seven passes
};

class LoopIntervalTest : public TickerFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopIntervalTest, FiresOneIntervalAfterItWasAddedAndAtMostOncePerPass) {
  std::vector<int> fired;
  int pass = 0;
  SysTicker::AddLoops(Key::CatSpine, GetParam().interval, [&] { fired.push_back(pass); });
  Engine::Get().RunFrame();
  EXPECT_TRUE(fired.empty());
  for (pass = 1; pass <= 7; ++pass) RunUntilPass();
  EXPECT_EQ(fired, GetParam().firingPasses);
}

// The stopwatch restarts at each firing and carries nothing over: a 2.5 s loop fires on pass 3,
// then needs three more passes and fires on 6, not 5. Intervals missed at 0.1 s are not made up.
INSTANTIATE_TEST_SUITE_P(Intervals, LoopIntervalTest,
                         ::testing::Values(LoopCase{"ShorterThanTheGate", 0.1, {1, 2, 3, 4, 5, 6, 7}},
                                           LoopCase{"OneSecond", 1.0, {1, 2, 3, 4, 5, 6, 7}},
                                           LoopCase{"TwoAndAHalfSeconds", 2.5, {3, 6}},
                                           LoopCase{"ThreeSeconds", 3.0, {3, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysTickerTest, PassesComeAboutOnceASecondOnTheFixedStep) {
  int fired = 0;
  // Far shorter than the one-second gate, so each pass fires the loop and the count equals the
  // passes.
  SysTicker::AddLoops(Key::BirdQuest, 0.1, [&] { ++fired; });
  Engine::Get().RunFrames(60 * 10 + 5);
  // Ten seconds of frames: the one-second gate lets through nine or ten
  // passes (each drifts later by up to one fixed step), never more.
  EXPECT_GE(fired, 9);
  EXPECT_LE(fired, 10);
}

TEST_F(SysTickerTest, RemovalIsAppliedAtTheEndOfTheNextPass) {
  int fired = 0;
  SysTicker::AddLoops(Key::BirdQuest, 1.0, [&] { ++fired; });
  // Only notes the key; LoopPass fires due loops before it applies the noted removals.
  SysTicker::RemoveLoops(Key::BirdQuest);
  SysTicker::RemoveLoops(Key::CatSpine2);  // holds no loop: ignored
  ASSERT_TRUE(SysTicker::dirLoops.count(Key::BirdQuest));
  RunUntilPass();
  EXPECT_EQ(fired, 1) << "a due loop still fires in the pass that removes it";
  EXPECT_FALSE(SysTicker::dirLoops.count(Key::BirdQuest));
  EXPECT_TRUE(SysTicker::listLoopRemove.empty());
  RunPasses(2);
  EXPECT_EQ(fired, 1);
}

TEST_F(SysTickerTest, FreshRegistrationSurvivesAPendingRemoval) {
  int oldLoop = 0, newLoop = 0;
  SysTicker::AddLoops(Key::BirdQuest, 1.0, [&] { ++oldLoop; });
  SysTicker::RemoveLoops(Key::BirdQuest);                        // the request panel hides...
  SysTicker::AddLoops(Key::BirdQuest, 1.0, [&] { ++newLoop; });  // ...and shows again
  // AddLoops took the key off listLoopRemove; had it stayed, the first pass would erase the new
  // loop after one firing.
  RunPasses(3);
  EXPECT_EQ(oldLoop, 0);
  EXPECT_EQ(newLoop, 3);
}

TEST_F(SysTickerTest, OneKeyHoldsATickerAndALoopApart) {
  int loop = 0, ticker = 0;
  SysTicker::AddLoops(Key::NpcAction, 1.0, [&] { ++loop; });
  SysTicker::AddTickers(Key::NpcAction, 0.0, nullptr, [&](WallTime) { ++ticker; });
  // Touches the loop table alone: the loop fires once and is erased, while the ticker finishes on
  // the same pass.
  SysTicker::RemoveLoops(Key::NpcAction);
  RunPasses(2);
  EXPECT_EQ(loop, 1);
  EXPECT_EQ(ticker, 1);
}

// ---- owners

class Figure : public lantern::Component {};

TEST_F(SysTickerTest, HandlersOfADestroyedOwnerAreNeverCalled) {
  lantern::Object* man = lantern::World::Get().base()->CreateRoot("SpineMan");
  auto* owner = man->AddComponent<Figure>();
  int think = 0, finished = 0, unowned = 0;
  SysTicker::AddLoops(
      Key::ManSpine, 1.0, [&] { ++think; }, owner);
  SysTicker::AddTickers(
      Key::ManAction, 2.5, nullptr, [&](WallTime) { ++finished; }, owner);
  SysTicker::AddLoops(Key::CatSpine, 1.0, [&] { ++unowned; });
  RunUntilPass();
  EXPECT_EQ(think, 1);

  lantern::Destroy(man);  // the man leaves the house
  // The first of these passes finds the owner dead and drops both its entries uncalled, even the
  // ticker not yet due. The unowned loop goes on: 1 + 3 = 4.
  RunPasses(3);
  EXPECT_EQ(think, 1);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(unowned, 4);
  EXPECT_FALSE(SysTicker::dirLoops.count(Key::ManSpine));
  EXPECT_FALSE(SysTicker::dirTickers.count(Key::ManAction));

  // The next man to come in takes the key over.
  auto* next = lantern::World::Get().base()->CreateRoot("SpineMan")->AddComponent<Figure>();
  SysTicker::AddLoops(
      Key::ManSpine, 1.0, [&] { ++think; }, next);
  RunUntilPass();
  EXPECT_EQ(think, 2);
}

TEST_F(SysTickerTest, NothingRunsWithoutTheService) {
  int fired = 0;
  SysTicker::AddLoops(Key::Enegry, 1.0, [&] { ++fired; });
  lantern::DestroyImmediate(service->gameObject());
  service = nullptr;
  // Three seconds of frames, long enough for the one-second loop to fire if anything stepped it.
  Engine::Get().RunFrames(180);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(SysTicker::dirLoops.count(Key::Enegry)) << "the tables outlive the service";
}

// ---- long pauses and clock changes

TEST_F(SysTickerTest, AfterALongPauseEachDueTimerFiresOnce) {
  Calls soon, later, notYet;
  int everySecond = 0, everyThree = 0;
  SysTicker::AddTickers(Key::SixGift, 10.0, soon.Refresh(), soon.Finish());
  SysTicker::AddTickers(Key::GreenPot, 1800.0, later.Refresh(), later.Finish());
  SysTicker::AddTickers(Key::Tree, 7200.0, notYet.Refresh(), notYet.Finish());
  SysTicker::AddLoops(Key::ManSpine, 1.0, [&] { ++everySecond; });
  SysTicker::AddLoops(Key::CatSpine, 3.0, [&] { ++everyThree; });

  // One pass covers the whole hour: 3600 s is past the 10 s and 1800 s tickers but short of 7200
  // s, and each loop fires once, without catching up.
  Engine::Get().Advance(3600);  // the application was in the background for an hour
  EXPECT_EQ(soon.finish, 1);
  EXPECT_EQ(later.finish, 1);
  EXPECT_EQ(notYet.finish, 0);
  EXPECT_EQ(notYet.refresh, 1);
  EXPECT_EQ(everySecond, 1);
  EXPECT_EQ(everyThree, 1);

  // Both stopwatches restarted at that pass, so three more passes add three firings to one loop
  // and one to the other.
  RunPasses(3);
  EXPECT_EQ(soon.finish + later.finish, 2);
  EXPECT_EQ(everySecond, 4);
  EXPECT_EQ(everyThree, 2);
}

TEST_F(SysTickerTest, SettingTheWallClockForwardFiresTickersEarlyAndLeavesLoopsAlone) {
  Calls gift;
  int loop = 0;
  SysTicker::AddTickers(Key::SixGift, 600.0, gift.Refresh(), gift.Finish());
  SysTicker::AddLoops(Key::ManSpine, 3.0, [&] { ++loop; });
  // Passes the 600 s due time at once, while the loop's stopwatch shows only about one second at
  // the next pass.
  lantern::Clock::Get().JumpWall(3600);
  RunUntilPass();
  EXPECT_EQ(gift.finish, 1);
  EXPECT_EQ(gift.refresh, 0);
  EXPECT_EQ(loop, 0);
  RunPasses(2);
  EXPECT_EQ(loop, 1);
}

TEST_F(SysTickerTest, SettingTheWallClockBackDelaysTickers) {
  Calls gift;
  SysTicker::AddTickers(Key::SixGift, 0.0, gift.Refresh(), gift.Finish());
  // The ticker was due immediately; now about 60 s remain, and two passes use up only about two of
  // them.
  lantern::Clock::Get().JumpWall(-60);
  RunPasses(2);
  EXPECT_EQ(gift.finish, 0);
  EXPECT_EQ(gift.refresh, 2);
}

TEST(SysTickerTimeAfter, BoundsAbsurdSeconds) {
  lantern::Engine::Get().ResetForTest();
  const WallTime now = lantern::Clock::Get().Now();
  // 101 years of 365 days, one more than the bound in TimeAfter, so the strict comparisons hold
  // for clamped values.
  const auto century = std::chrono::hours(24 * 365 * 101);
  for (double sec :
       {1e300, -1e300, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    WallTime t = SysTicker::TimeAfter(sec);
    EXPECT_LT(t, now + century);
    EXPECT_GT(t, now - century);
  }
  // NaN becomes 0 before the clamp, which would let it through. Exact equality needs an unmoving
  // clock.
  EXPECT_EQ(SysTicker::TimeAfter(std::numeric_limits<double>::quiet_NaN()), now);
  EXPECT_EQ(SysTicker::TimeAfter(90) - now, std::chrono::seconds(90));
  lantern::Engine::Get().ResetForTest();
}

}  // namespace
