// A fixture for tests that step the timer service on the virtual clock: a
// fresh world with the service in the base scene and empty timer tables.
#pragma once

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/sys_ticker.h"

class TickerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lantern::Engine::Get().ResetForTest();
    SysTicker::ResetForTest();
    service = lantern::World::Get().base()->CreateRoot("SysTicker")->AddComponent<SysTicker>();
    // The first frame starts the service's stopwatch; then line up on a pass
    // so that every test counts passes from a known point.
    RunUntilPass();
  }
  void TearDown() override {
    lantern::Engine::Get().ResetForTest();
    SysTicker::ResetForTest();
  }

  // Runs frames until the service has made one pass (its stopwatch restarted).
  void RunUntilPass() {
    for (int i = 0; i < 200; ++i) {
      double before = service->watchTicker.Elapsed();
      lantern::Engine::Get().RunFrame();
      if (service->watchTicker.running() && service->watchTicker.Elapsed() < before) return;
    }
    FAIL() << "no pass within 200 frames";
  }
  void RunPasses(int n) {
    for (int i = 0; i < n; ++i) RunUntilPass();
  }
  static lantern::WallTime Now() { return lantern::Clock::Get().Now(); }

  SysTicker* service = nullptr;
};
