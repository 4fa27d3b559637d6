// The man's state as the server last reported it: name, condition, love,
// hunger and tiredness, rest, the five attributes, the time of the next
// condition refresh and the worn clothes. Every setter except SetWear raises
// the man's update event when the UI root exists.
#pragma once

#include <array>
#include <string>

#include "game/base/define.h"
#include "game/base/packet_define.h"

class ManData {
 public:
  std::string Name = Define::Project::OrginManName;
  Define::ManState State = Define::ManState::Normal;
  int Love = 0, Hungry = 0, Tired = 0;
  bool isSleep = false;
  std::array<int, int(Define::ManStatu::Total)> Status{};  // indexed by Define::ManStatu
  double NextRefreshTime = -1;                             // seconds until the server refreshes his condition
  int iSkin = 0, iHead = 0, iBack = 0;

  // The profile's name (unless it is the placeholder "Hold"), love, hunger,
  // tiredness, attributes, rest and clothes.
  void UpdateManData(const PacketDefine::PacketPlayer& profile);
  // Hunger, tiredness and attributes of an action's result.
  void UpdateManData(const PacketDefine::ManStatu& statu);
  void UpdateManState(int state, double time);
  // Love is capped at Define::Project::MaxMaxLove.
  void UpdateManLove(int good_pt);
  void UpdateManHungry(int hungry_pt);
  void UpdateManTired(int tired_pt);
  void SetWear(const PacketDefine::WearClothes& reply);

  // The name the server uses before the player has named the man.
  static inline const std::string PlaceholderName = "Hold";

 private:
  static void Changed();
};
