// The state a new profile starts with: enough of everything for the tutorial
// to run through (food to feed, materials for the tutorial recipe, the first
// story stage open), drawn from the sheets where they say what exists.
#pragma once

#include <cstdint>
#include <string>

#include "server/database.h"
#include "server/player_store.h"
#include "server/sheets.h"

namespace lantern::server {

struct StartingAmounts {
  static constexpr int64_t kCoins = 5000;
  static constexpr int64_t kCash = 1000;
  static constexpr int64_t kEnergy = 100;
  static constexpr int64_t kETickets = 1;
  static constexpr int64_t kCatFood = 3;
  static constexpr int64_t kEachFood = 3;
  static constexpr int64_t kEachGift = 1;
  static constexpr int64_t kMedicine = 1;
  static constexpr int64_t kFirstChapterStages = 1;  // items for this many plays of chapter 1's first stage
  static constexpr int64_t kTutorialBrews = 2;       // materials for this many brews of the tutorial recipe
  static constexpr int64_t kManPoints = 10;          // each of the man's five attributes
  static constexpr int64_t kFullness = 150;
  static constexpr int64_t kStamina = 100;
  static constexpr int64_t kTrash = 2;
  static constexpr int64_t kCatFullness = 100;      // fed: the cats deliver from the start
  static constexpr int64_t kFirstStatusCheck = 60;  // seconds until the man's condition is next refreshed
};

// Creates the profile (player row, items, open stages) for a device. The
// link code must already be chosen and unique.
Player CreateProfile(Database& db, const Sheets& sheets, std::string udid, std::string playername,
                     std::string manname, int64_t link_code, int64_t now);

}  // namespace lantern::server
