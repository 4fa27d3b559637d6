/*
 * Runs the shell's countdowns against engine time that the tests move forward themselves, then
 * reads the results from the player data, the ticker tables and counting hooks. The fixture owns
 * one controller component; most tests call its Init functions directly, and the login test goes
 * through ReadyLogin to reach them together. Energy has no due time: it is worked out from an
 * anchor, the start of the current period, so its tests follow both the count and the anchor.
 * Player data and hooks are static, which is why they are reset on both sides of a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "game/base/sys_ticker_test_util.h"
#include "game/base/system_data.h"
#include "game/shell/sys_main.h"

namespace {

using lantern::Engine;
using lantern::WallTime;
using Key = Define::TickerType;
constexpr int kEnergy = Define::AssignItem::Energy;

// Signed: positive when `b` is the later one. Past anchors are therefore passed first and Now()
// second, due times the other way round.
double SecondsBetween(WallTime a, WallTime b) {
  return std::chrono::duration<double>(b - a).count();
}

class SysMainTimersTest : public TickerFixture {
 protected:
  void SetUp() override {
    TickerFixture::SetUp();
    SystemData::PlayerData = ::PlayerData{};
    ResetHooks();
    // Inactive, so the controller does not start its launch sequence; the
    // countdowns need only a live component to own their timers.
    lantern::Object* obj = lantern::World::Get().base()->CreateRoot("SysMain");
    // Comes before AddComponent, so the component is at no moment part of an active object.
    obj->SetActive(false);
    main = obj->AddComponent<SysMain>();
  }
  void TearDown() override {
    // The hooks hold lambdas that capture a test's locals by reference, and those are gone by now;
    // they are cleared before the base fixture does any more work.
    ResetHooks();
    SystemData::PlayerData = ::PlayerData{};
    TickerFixture::TearDown();
  }
  static void ResetHooks() {
    SysMain::RefreshGiftTimer = nullptr;
    SysMain::ReadyOpenGift = nullptr;
    SysMain::RefeshHarvest = nullptr;
  }
  static void SetEnergy(int nums, int cap) { SystemData::PlayerData.UpdateItemNums(kEnergy, nums, cap); }
  static int Energy() { return SystemData::PlayerData.GetItemNums(kEnergy); }
  static WallTime Anchor() { return SystemData::PlayerData.EnegryTime; }

  SysMain* main = nullptr;
};

// ---- energy

TEST_F(SysMainTimersTest, EnergyPointArrivesWhenTheServersSecondsRunOut) {
  SetEnergy(10, 50);
  // The period is 60 s, so 20 s left puts the anchor at 20 - 60 = -40, that is 40 s in the past.
  main->InitEnergyTimer(20);
  EXPECT_DOUBLE_EQ(SecondsBetween(Anchor(), Now()), 40);
  main->RegisterEnergyLoop();
  ASSERT_TRUE(SysTicker::dirLoops.count(Key::Enegry));
  EXPECT_EQ(SysTicker::dirLoops.at(Key::Enegry)->timeLoop, 1.0);

  // With a pass a second, 19 passes bring the span from 40 to about 59 s, just short of a period.
  // Two more cross 60, which adds one point and moves the anchor on by 60 s. The checks stay a
  // pass or so away from the exact boundary.
  RunPasses(19);
  EXPECT_EQ(Energy(), 10);
  RunPasses(2);
  EXPECT_EQ(Energy(), 11);
  // The next point takes a whole period.
  RunPasses(57);
  EXPECT_EQ(Energy(), 11);
  RunPasses(3);
  EXPECT_EQ(Energy(), 12);
}

struct CatchUpCase {
  const char* name;
  int start, cap;
  double pause;
  int expected;
};

class EnergyCatchUpTest : public SysMainTimersTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(EnergyCatchUpTest, LongPauseAddsTheWholePeriodsInOneCallCapped) {
  const CatchUpCase& c = GetParam();
  SetEnergy(c.start, c.cap);
  main->InitEnergyTimer(Define::Project::EnegryUpdate);  // a period begins now
  main->RegisterEnergyLoop();
  const WallTime anchor = Anchor();

  // For 630.5 s, floor(630.5 / 60) = 10 periods are added, the anchor moves 600 s and 30.5 s stay
  // on the clock towards the next point.
  Engine::Get().Advance(c.pause);
  EXPECT_EQ(Energy(), c.expected);
  // The anchor moves by whole periods and keeps the fraction of the current one.
  double moved = SecondsBetween(anchor, Anchor());
  EXPECT_NEAR(std::fmod(moved, 60.0), 0.0, 1e-6);
  // In the capped cases this also shows that the pause is handled by one update. Going from 45 to
  // 50 step by step would stop the anchor at 300 s, when energy became full, and leave 300 s here
  // instead of less than 60.
  EXPECT_LT(SecondsBetween(Anchor(), Now()), 60.0);
}

// A day is 86400 / 60 = 1440 periods, far more than the 120 that fit, so that case relies on
// AddItem to stop at the cap.
INSTANTIATE_TEST_SUITE_P(Pauses, EnergyCatchUpTest,
                         ::testing::Values(CatchUpCase{"LessThanAPeriod", 10, 50, 59, 10},
                                           CatchUpCase{"TenPeriods", 10, 50, 630.5, 20},
                                           CatchUpCase{"CappedAtTheMaximum", 45, 50, 600, 50},
                                           CatchUpCase{"ADayFromEmpty", 0, 120, 24 * 3600.0, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysMainTimersTest, FullEnergyKeepsTheAnchorAndDropGrantsTheTimeSpentFull) {
  SetEnergy(50, 50);
  main->InitEnergyTimer(Define::Project::EnegryUpdate);
  main->RegisterEnergyLoop();
  const WallTime anchor = Anchor();

  // Five periods go by, but EnergyUpdate returns before it looks at the time while the item is
  // full, so neither the count nor the anchor changes.
  Engine::Get().Advance(300);
  RunPasses(2);
  EXPECT_EQ(Energy(), 50);
  EXPECT_EQ(Anchor(), anchor);

  // A spend brings it down to 40: the next pass grants the five periods that
  // passed since the anchor, at once.
  SetEnergy(40, 50);
  RunUntilPass();
  EXPECT_EQ(Energy(), 45);
  // A few seconds more than 300 have passed by this point; only the whole periods move the anchor,
  // so the difference is exact.
  EXPECT_EQ(Anchor(), anchor + std::chrono::seconds(300));
}

TEST_F(SysMainTimersTest, EnergyWithoutACapIsFullAndNeverGrows) {
  SystemData::PlayerData.UpdateItemNums(kEnergy, 3);
  // Zero seconds left puts the anchor a whole period back, so a point would be due on the first
  // pass if the item did not count as full.
  main->InitEnergyTimer(0);
  main->RegisterEnergyLoop();
  Engine::Get().Advance(600);
  EXPECT_EQ(Energy(), 3);
}

TEST_F(SysMainTimersTest, EnergyLoopStopsWithTheController) {
  SetEnergy(10, 50);
  // A point is already due, so a single further run of the loop would raise energy to 11 and show
  // up below.
  main->InitEnergyTimer(0);
  main->RegisterEnergyLoop();
  lantern::Destroy(main->gameObject());
  main = nullptr;
  Engine::Get().RunFrame();  // destruction happens at the end of the frame
  Engine::Get().Advance(600);
  RunUntilPass();
  EXPECT_EQ(Energy(), 10);
  EXPECT_FALSE(SysTicker::dirLoops.count(Key::Enegry));
}

// ---- six-hour gift box

TEST_F(SysMainTimersTest, GiftBoxShowsTheTimeLeftThenBecomesReady) {
  std::vector<WallTime> shown;
  int ready = 0;
  SysMain::RefreshGiftTimer = [&](WallTime t) { shown.push_back(t); };
  SysMain::ReadyOpenGift = [&] { ++ready; };
  main->InitSixGiftTimer(2.5);
  const WallTime due = SystemData::PlayerData.SixGiftTime;
  EXPECT_DOUBLE_EQ(SecondsBetween(Now(), due), 2.5);

  RunPasses(2);
  // The hook gets the due time itself, the same value on each pass, and not the seconds left;
  // whoever draws the countdown has to subtract.
  EXPECT_EQ(shown, (std::vector<WallTime>{due, due}));
  EXPECT_EQ(ready, 0);
  // The third pass is the first one beyond 2.5 s and ends the ticker. The fourth shows that it
  // neither refreshes nor fires again.
  RunPasses(2);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(SysMainTimersTest, GiftBoxWithNoSecondsLeftIsReadyOnTheNextPassWithoutARefresh) {
  for (double sec : {0.0, -30.0}) {
    SCOPED_TRACE(sec);
    int shown = 0, ready = 0;
    SysMain::RefreshGiftTimer = [&](WallTime) { ++shown; };
    SysMain::ReadyOpenGift = [&] { ++ready; };
    main->InitSixGiftTimer(sec);
    EXPECT_EQ(SystemData::PlayerData.SixGiftTime, Now());
    // Even a gift that is already due is not announced from inside InitSixGiftTimer; the ticker
    // does it on its next pass, and goes straight to the finish callback.
    EXPECT_EQ(ready, 0);
    RunUntilPass();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(shown, 0);
  }
}

TEST_F(SysMainTimersTest, GiftBoxWithoutAGiftControllerIsSkipped) {
  // Both gift hooks are empty here. SixGiftFin checks its hook before calling it, and the ticker
  // still leaves the table.
  main->InitSixGiftTimer(0);
  RunUntilPass();
  EXPECT_FALSE(SysTicker::dirTickers.count(Key::SixGift));
}

// ---- harvests

struct HarvestCase {
  const char* name;
  double sec;
  bool changed;   // HarvestTimes entry written
  double ripeIn;  // seconds from now, when written
  bool ticker;    // a harvest ticker registered
};

class HarvestTimeTest : public SysMainTimersTest, public ::testing::WithParamInterface<HarvestCase> {};

TEST_P(HarvestTimeTest, SetsTheRipeTimeAndTheTicker) {
  const HarvestCase& c = GetParam();
  const WallTime before = Now() - std::chrono::hours(5);
  // An old value that no case would write, so an untouched entry can be told from one set to the
  // present.
  SystemData::PlayerData.HarvestTimes[Key::PerplePot] = before;
  main->InitHarvestTime(Key::PerplePot, c.sec);
  WallTime got = SystemData::PlayerData.HarvestTimes.at(Key::PerplePot);
  if (c.changed) {
    EXPECT_DOUBLE_EQ(SecondsBetween(Now(), got), c.ripeIn);
  } else {
    EXPECT_EQ(got, before);
  }
  EXPECT_EQ(SysTicker::dirTickers.count(Key::PerplePot), c.ticker ? 1u : 0u);
}

// Only exactly -1 means "leave it alone"; another negative such as -5 takes the same path as 0,
// which stores the present time and needs no ticker.
INSTANTIATE_TEST_SUITE_P(Seconds, HarvestTimeTest,
                         ::testing::Values(HarvestCase{"MinusOneChangesNothing", -1, false, 0, false},
                                           HarvestCase{"ZeroIsRipeNow", 0, true, 0, false},
                                           HarvestCase{"NegativeIsRipeNow", -5, true, 0, false},
                                           HarvestCase{"NinetySeconds", 90, true, 90, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysMainTimersTest, HarvestAfterNinetySecondsRefreshesTheHouse) {
  int refreshed = 0;
  SysMain::RefeshHarvest = [&] { ++refreshed; };
  main->InitHarvestTime(Key::GreenPot, 90);
  main->InitHarvestTime(Key::Tree, -1);
  // InitHarvestTime returns before it indexes the map, so -1 does not even create an empty entry.
  EXPECT_FALSE(SystemData::PlayerData.HarvestTimes.count(Key::Tree));
  RunPasses(88);
  EXPECT_EQ(refreshed, 0);
  RunPasses(3);
  EXPECT_EQ(refreshed, 1);
  EXPECT_LE(SystemData::PlayerData.HarvestTimes.at(Key::GreenPot), Now());
}

// ---- login

TEST_F(SysMainTimersTest, LoginReplyStartsTheShellsTimers) {
  // The values take different branches: 0 for the gift still registers a ticker, 0 for the tree
  // stores a time without one, and -1 for the purple pot stores nothing.
  PacketDefine::LoginData login;
  login.gacha_status = 30;
  login.energy_time_left = 20;
  login.six_hour_bonus = 0;
  login.greenpot_time_left = 90;
  login.purplepot_time_left = -1;
  login.treeladder_time_left = 0;
  lantern::LogCapture log;  // the login sequence is refused on the inactive test object
  main->ReadyLogin(login);

  const ::PlayerData& p = SystemData::PlayerData;
  EXPECT_DOUBLE_EQ(SecondsBetween(Now(), p.GachaTime), 30);
  EXPECT_DOUBLE_EQ(SecondsBetween(p.EnegryTime, Now()), 40);
  EXPECT_TRUE(SysTicker::dirLoops.count(Key::Enegry));
  EXPECT_EQ(p.SixGiftTime, Now());
  EXPECT_TRUE(SysTicker::dirTickers.count(Key::SixGift));
  EXPECT_DOUBLE_EQ(SecondsBetween(Now(), p.HarvestTimes.at(Key::GreenPot)), 90);
  EXPECT_TRUE(SysTicker::dirTickers.count(Key::GreenPot));
  EXPECT_FALSE(p.HarvestTimes.count(Key::PerplePot));
  EXPECT_EQ(p.HarvestTimes.at(Key::Tree), Now());
  EXPECT_FALSE(SysTicker::dirTickers.count(Key::Tree));
}

// ---- free lottery

TEST_F(SysMainTimersTest, FreeDrawTimeIsLocalNowPlusTheServersSeconds) {
  main->InitGachaTime(30);
  EXPECT_DOUBLE_EQ(SecondsBetween(Now(), SystemData::PlayerData.GachaTime), 30);
  EXPECT_TRUE(SysTicker::dirTickers.empty()) << "the free draw is computed on demand";
}

}  // namespace
