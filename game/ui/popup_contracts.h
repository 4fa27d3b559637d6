// What the popup manager calls on popups that other features own (the name
// input, the received-items list, the gift contents). Their panel classes
// implement these; the manager finds them on the copied template.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/base/packet_define.h"

class IInputNamePopup {
 public:
  virtual ~IInputNamePopup() = default;
  virtual void Pop(int titlepkey, bool isgirl, std::function<void(std::string)> callback) = 0;
};

// How a two-field input treats its entries: which are masked (passwords),
// and a check that may refuse them before they are passed on (false keeps
// the popup open, with what was typed, so the player can correct it).
struct InputTwoOptions {
  bool masked_1 = false, masked_2 = false;
  std::function<bool(const std::string&, const std::string&)> check{};
};

// One entry of a list of item totals as the server sends it.
using ItemTotal = PacketDefine::ItemTotal;

class IItemListPopup {
 public:
  virtual ~IItemListPopup() = default;
  virtual void ShowItem(const std::vector<int>& ids, const std::vector<int>& counts) = 0;
  virtual void ShowTotalItem(const std::vector<ItemTotal>& totalitem) = 0;
};

class IGiftPopup {
 public:
  virtual ~IGiftPopup() = default;
  // The gift box's reply as received.
  virtual void SetData(const PacketDefine::Gift& data) = 0;
};
