// The info strip along the top of the house: the player's name, level and
// progress to the next level, coins, Cash, energy with the time to its next
// point, stones and the light/dark balance. It follows the player state's
// change events while shown and opens the energy purchase and the balance
// explanation.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/scene/object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class PanelInfo : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> Name, Level, Enegry, Coin, Cash, Stone;
  // The share of the way to the next level (optional).
  lantern::Ref<lantern::Slider> Exp;
  // The time to the next energy point; empty while energy is full (optional).
  lantern::Ref<lantern::Text> EnegryTime;
  lantern::Ref<lantern::Slider> Camp;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Refresh();
  void RefreshLevel();
  void RefreshCoin();
  void RefreshCash();
  void RefreshEnegry();
  void RefreshStone();
  void RefreshCamp();
  void OnClickCamp();
  void OnClickPopBuyEnegry();
  // Opens the bag.
  void OnClickBag();

  // The camp slider's value for a camp index.
  static float CampValue(int campIndex);
  // The share of the way from level `level` to the next (0 to 1) from the
  // player-level rows: 1 at the last level and where the rows leave no room.
  static float ExpShare(int level, int exp);
  // Whole seconds until the next energy point; -1 while energy is full or
  // has no entry.
  static int64_t EnergySecondsLeft();

 private:
  void RefreshEnegryTime();
  uint64_t coin_ = 0, cash_ = 0, energy_ = 0, stone_ = 0, lv_ = 0, camp_ = 0;
  static constexpr int64_t kNotShown = INT64_MIN;
  int64_t shownSecond_ = kNotShown;                          // the countdown's last written value
  std::unordered_map<const lantern::Text*, int> baseSizes_;  // the template's font size of each text
  void SetFitted(const lantern::Ref<lantern::Text>& t, const std::string& s);
  void SetCount(const lantern::Ref<lantern::Text>& t, int item);
};
