// A fresh engine, player state and in-memory store for the shell's tests,
// with a UI root whose update events are counted.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/local_store.h"
#include "game/base/system_data.h"
#include "game/shell/testing/game_reset.h"
#include "game/ui/ui_manager.h"

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetGameForTest();
    Watch("Item", UIManager::EventUpdateItem);
    Watch("Coin", UIManager::EventUpdateCoin);
    Watch("Cash", UIManager::EventUpdateCash);
    Watch("Energy", UIManager::EventUpdateEnergy);
    Watch("Stone", UIManager::EventUpdateStone);
    Watch("Camp", UIManager::EventUpdateCamp);
    Watch("Lv", UIManager::EventUpdateLv);
    Watch("Man", UIManager::EventUpdateMan);
    Watch("FreeGacha", UIManager::EventUpdateFreeGacha);
  }
  void TearDown() override {
    watched_.Clear();
    testing_support::ResetGameForTest();
  }
  // Creates the UI root (events are raised only while it exists).
  void MakeUIRoot() {
    lantern::Scene* base = lantern::World::Get().CreateScene("Base");
    base->CreateRoot("Canvas")->AddComponent<UIManager>();
  }
  std::map<std::string, int> raised;

 private:
  void Watch(const std::string& name, lantern::Event<>& e) {
    e.Add(watched_, [this, name] { ++raised[name]; });
  }
  lantern::Subscriptions watched_;
};
