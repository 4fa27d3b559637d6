// The bird's decisions that depend only on numbers: whether the bird or the
// feather shows, how long to wait before asking again, the camp icon of a
// quest, the gains a hand-in shows (each reply total against the count held
// before), the parts of a countdown and the camp balance shown. SysQuest and
// its popups call these; keeping them free of objects lets them be tested
// case by case.
#pragma once

#include <string>
#include <vector>

#include "game/base/packet_define.h"

class PlayerData;
namespace SheetDefine {
struct QuestData;
}

namespace QuestRules {

// A state that shows the bird: offered (0) or accepted (1).
inline bool BirdShown(int status) {
  return status == 0 || status == 1;
}
// The server's time of a state, never below this, so that a reply of 0 does
// not ask again at once, over and over.
inline constexpr int MinCheckSeconds = 5;
int CheckSeconds(int leftTime);

// The camp icon of a quest type and the index of its colour (light, dark, neutral).
struct CampIcon {
  const char* sprite;
  int colorIndex;
};
CampIcon GetCampIcon(int type);

// Whether the player holds what the quest asks for.
bool CanPay(const SheetDefine::QuestData& row, const PlayerData& player);

// The items a hand-in reply pays, in the order coins, stones, prize, with
// each gain (the reply's total less the count held now); entries whose
// total is not above 0 are left out.
struct Gain {
  int item_id = 0;
  int total = 0;
  int gain = 0;
};
std::vector<Gain> RewardGains(const PacketDefine::WorkReward& reply, const PlayerData& player);

// Hours (days left out), minutes and seconds of a countdown, rounded up to the second.
struct Clock {
  int hours = 0, minutes = 0, seconds = 0;
};
Clock SplitLeft(double seconds);

// The camp balance: the light and dark shares in percent and the bar's fill (0..1).
struct Balance {
  int light = 50, dark = 50;
  float fill = 0.5f;
};
Balance GetBalance(int campIndex);

}  // namespace QuestRules
