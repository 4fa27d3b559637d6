// SysGift: the house's six-hour gift box (free when due, else for Cash) and
// the giving of foods and gifts to the man from the tap panel.
//
// Every give request carries its own item id to its reply, so two gives in
// flight each set the count of the item they gave; the held type and item
// are kept for display only. A box request in flight ignores further taps,
// and a box that was ready is ready again when its request fails.
#pragma once

#include <string>

#include "engine/scene/object.h"
#include "engine/sequence/task.h"
#include "engine/time/clock.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "game/base/define.h"
#include "game/base/packet_define.h"
#include "game/net/packet.h"

class BaseInteractive;
class PanelGiveItem;

class SysGift : public lantern::Component {
 public:
  static inline SysGift* instance = nullptr;
  // The cost of opening the box before its time, in Cash.
  static constexpr int BuySixHourGiftCash = 300;

  lantern::Ref<lantern::Animator> AnimaGift;  // "Wait" while counting down, "Shake" when ready
  lantern::Ref<lantern::Text> TextGiftTimer;
  lantern::Ref<PanelGiveItem> UIGiveItem;
  bool isReady = false;
  lantern::Ref<BaseInteractive> SpineTarget;  // who eats the food being given
  Define::GiveType typeHoldGive = Define::GiveType::None;
  int iHoldGiveItemID = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The timers' calls: the time the box opens, once a second; and "due".
  void RefreshTimer(lantern::WallTime time);
  void ReadyOpenGift();

  void OnClickOpenGift();
  void BuyGift(bool isok);
  void ReceiveGetGiftBox(const std::string& body);
  void ReceivePayForGiftBox(const std::string& body);
  void RefreshGetGift(const PacketDefine::Gift& data);

  void SetEatTarget(BaseInteractive* target);
  void SendGiveItem(Define::GiveType type, int id);
  void ReceiveGiveItem(const std::string& body, int item_id);
  void ReceiveFeedMan(const std::string& body, int item_id);

  // A gift box request is on its way.
  bool boxPending() const { return boxRequest_.running(); }

 private:
  void SendBox(PacketA packet);
  void ApplyGiven(int item_id, int item_num);
  // Whether the reply was a success; a failure is tipped with `failure`.
  bool ReceiveBox(const std::string& body, const std::string& failure);
  lantern::SequenceHandle boxRequest_;
  bool awaitingBox_ = false;      // sent, and no reply handled yet
  bool readyBeforeSend_ = false;  // what isReady was when the box request went
};
