// Fixture of the pot's and the bird's tests: a fresh game on the virtual
// clock with the popup manager, a main scene to build the controllers in,
// and a flow controller stand-in that keeps each request until the test
// answers it (in the order the test chooses).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "game/features/feature_hooks.h"
#include "game/shell/testing/base_services.h"
#include "game/shell/testing/game_reset.h"
#include "game/ui/ui_manager.h"

namespace features_test {

class FeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetGameForTest();
    lantern::Clock::Get().SetVirtual(true);
    auto services = testing_support::MakeBaseServicesWithEmptyScenes();
    popups = services.popups;
    services.base->CreateRoot("UIManager")->AddComponent<UIManager>();  // raises the item events
    scene = lantern::World::Get().CreateScene("Main");
    FeatureHooks::SendToSever = [this](PacketA p) {
      sent.push_back(p.gateway);
      held.push_back(std::move(p));
      return lantern::SequenceHandle();
    };
  }
  void TearDown() override { testing_support::ResetGameForTest(); }

  // Answers the oldest request still held for `gateway`; false when none is.
  bool Reply(const std::string& gateway, const std::string& body) {
    auto it = std::find_if(held.begin(), held.end(), [&](const PacketA& p) { return p.gateway == gateway; });
    if (it == held.end()) return false;
    PacketA p = std::move(*it);
    held.erase(it);
    if (p.callback) p.callback(body);
    return true;
  }
  int Sent(const std::string& gateway) const { return int(std::count(sent.begin(), sent.end(), gateway)); }
  static void Frames(int n = 2) { lantern::Engine::Get().RunFrames(n); }
  static void Advance(double sec) {
    lantern::Clock::Get().Advance(sec);
    Frames();
  }

  UIPopupMgr* popups = nullptr;
  lantern::Scene* scene = nullptr;
  std::vector<std::string> sent;
  std::deque<PacketA> held;
};

}  // namespace features_test
