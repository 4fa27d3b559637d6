#include "game/house/action_flow.h"

#include <gtest/gtest.h>

namespace {

using namespace ActionFlow;
using namespace std::chrono_literals;
using MS = Define::ManState;

const lantern::WallTime kNow = lantern::WallTime{} + 500000s;

TEST(ActionFlow, StagesAndWhatTheBookDoes) {
  struct Case {
    State s;
    Stage stage;
    BookTap tap;
  } cases[] = {
      {{0, {}, 0, false}, Stage::None, BookTap::Open},
      {{-1, kNow + 10s, 0, false}, Stage::None, BookTap::Open},
      {{6000010, kNow + 1s, 0, false}, Stage::Running, BookTap::OfferFinish},
      {{6000010, kNow, 0, false}, Stage::Done, BookTap::Collect},
      // A start in flight reads as requested even with an old, passed end:
      // the book must not collect that old action.
      {{6000020, kNow - 100s, 6000020, false}, Stage::Requested, BookTap::Wait},
      // A collect in flight: a second tap sends nothing.
      {{6000010, kNow - 1s, 0, true}, Stage::Done, BookTap::Wait},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetStage(c.s, kNow), c.stage) << c.s.actionId;
    EXPECT_EQ(OnBookTap(MS::Normal, c.s, kNow), c.tap) << c.s.actionId;
    EXPECT_EQ(OnBookTap(MS::Sick, c.s, kNow), c.tap) << c.s.actionId;
    EXPECT_EQ(OnBookTap(MS::Away, c.s, kNow), BookTap::TipAway);
    EXPECT_EQ(OnBookTap(MS::Dead, c.s, kNow), BookTap::TipDead);
  }
}

TEST(ActionFlow, StartsOnlyWithNothingUnderWay) {
  State none{};
  EXPECT_EQ(CanStart(none, kNow, false, false), StartCheck::Ok);
  EXPECT_EQ(CanStart(none, kNow, true, false), StartCheck::ManUnavailable);
  EXPECT_EQ(CanStart(none, kNow, false, true), StartCheck::ManUnavailable);
  // The second tap of a double tap is not sent.
  State requested{6000010, {}, 6000010, false};
  EXPECT_EQ(CanStart(requested, kNow, false, false), StartCheck::AlreadyRequested);
  State running{6000010, kNow + 30s, 0, false};
  EXPECT_EQ(CanStart(running, kNow, false, false), StartCheck::ActionUnderWay);
  State done{6000010, kNow - 30s, 0, false};
  EXPECT_EQ(CanStart(done, kNow, false, false), StartCheck::ActionUnderWay);
}

}  // namespace
