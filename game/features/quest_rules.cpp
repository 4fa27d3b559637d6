/*
 * Works out the bird's numbers from its arguments alone, keeping no state between calls.
 */
#include "game/features/quest_rules.h"

#include <algorithm>
#include <cmath>

#include "game/base/define.h"
#include "game/base/player_data.h"
#include "game/base/sheets/sheet_define.h"

namespace QuestRules {

int CheckSeconds(int leftTime) {
  return std::max(MinCheckSeconds, leftTime);
}

CampIcon GetCampIcon(int type) {
  if (type == 2) return {"info_camp_light_icon", 0};
  if (type == 3) return {"info_camp_dark_icon", 1};
  return {"info_camp_neutral_icon", 2};
}

// A quest that names no item, or a count of 0 or less, can be paid with an empty bag.
bool CanPay(const SheetDefine::QuestData& row, const PlayerData& player) {
  return row.Item_01 == 0 || row.ItemCount_01 <= 0 || player.IsItemEnough(row.Item_01, row.ItemCount_01);
}

std::vector<Gain> RewardGains(const PacketDefine::WorkReward& reply, const PlayerData& player) {
  std::vector<Gain> out;
  auto add = [&](int id, int total) {
    if (id == 0 || total <= 0) return;
    // Needs the counts from before the reply is booked: 1000 held and a total of 1500 give a gain
    // of 500.
    out.push_back({id, total, total - player.GetItemNums(id)});
  };
  add(Define::AssignItem::Coin, reply.game_coin);
  add(Define::AssignItem::Stone, reply.item_2013010);
  add(reply.prize03, reply.prize03_num);
  return out;
}

// 3661.2 seconds round up to 3662, shown as 1:01:02; a negative time gives zeros.
Clock SplitLeft(double seconds) {
  const int64_t total = std::max<int64_t>(0, int64_t(std::ceil(seconds)));
  return {int((total / 3600) % 24), int((total / 60) % 60), int(total % 60)};
}

Balance GetBalance(int campIndex) {
  Balance b;
  const int64_t index = std::clamp<int64_t>(campIndex, -5000, 5000);
  // Both divisions drop the remainder, so 1234 gives 62 and 37, with the bar at 0.6234.
  b.light = int((index + 5000) / 100);
  b.dark = int((5000 - index) / 100);
  b.fill = float(index + 5000) / 10000.f;
  return b;
}

}  // namespace QuestRules
