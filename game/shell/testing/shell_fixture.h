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
#include "game/ui/ui_manager.h"

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lantern::Engine::Get().ResetForTest();
    LocalStore::SetBackend(nullptr);
    SystemData::PlayerData = PlayerData();
    SystemData::ManData = ManData();
    Items::FindRow = nullptr;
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
    for (auto* e : watched_) e->RemoveKey(this);
    Items::FindRow = nullptr;
    LocalStore::SetBackend(nullptr);
    lantern::Engine::Get().ResetForTest();
  }
  // Creates the UI root (events are raised only while it exists).
  void MakeUIRoot() {
    lantern::Scene* base = lantern::World::Get().CreateScene("Base");
    base->CreateRoot("Canvas")->AddComponent<UIManager>();
  }
  std::map<std::string, int> raised;

 private:
  void Watch(const std::string& name, lantern::Event<>& e) {
    e.Add([this, name] { ++raised[name]; }, this);
    watched_.push_back(&e);
  }
  std::vector<lantern::Event<>*> watched_;
};
