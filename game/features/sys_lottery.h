// The lottery panel inside the witch shop: one free single draw a day,
// single draws for Cash and ten at once. The server draws; the panel
// confirms a paid draw, plays the drawing show with input blocked, then
// books the prizes and shows them. A show whose animation never reaches its
// still state ends after `showTimeout` seconds all the same, so a broken
// animation cannot leave the game blocked.
#pragma once

#include <string>
#include <vector>

#include "engine/sequence/task.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/packet_define.h"
#include "game/features/house_popup.h"
#include "game/features/shop_flow.h"
#include "game/ui/ui_popup.h"

// The flicker of item icons during the drawing: every `interval` seconds
// the icon of an item picked at random, with equal chance, from `itemIDs`.
class RandomItemIcons : public lantern::Component {
 public:
  std::vector<int> itemIDs;
  float interval = 0.08f;
  lantern::Ref<lantern::Image> image;  // the picture that flickers (this object's when unset)

  void StartFlicker();
  void StopFlicker();
  bool flickering() const { return flickering_; }

 private:
  lantern::Task IE_Flicker();
  lantern::SequenceHandle seq_;
  bool flickering_ = false;
};

class PanelGacha : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> textCashOnce, textCashTen;
  lantern::Ref<lantern::Animator> aniGachaShow;
  lantern::Ref<lantern::Object> objVFX;
  lantern::Ref<RandomItemIcons> randomItems;
  float showTimeout = 8;  // seconds the show waits at most for the still state

  void OnEnable() override;
  void Update() override;

  void Refresh();
  void OnClickGachaOnce();
  void SendGachaOnce(bool isOK);
  void OnClickGachaTen();
  void SendGachaTen(bool isOK);
  void ReceiveGachaOnce(const std::string& body);
  void ReceiveGachaTen(const std::string& body);
  lantern::Task GachaShow(std::vector<PacketDefine::Gacha> data, int shopcoinresult, int gamecoinresult);
  void UpdateItemNum(const std::vector<PacketDefine::Gacha>& data, int shopcoinresult, int gamecoinresult);
  void OnClickTip();
  void OnClickClose();
  bool showing() const { return showing_; }

 private:
  bool FreeDue();
  void Show(const std::vector<PacketDefine::Gacha>& data, int shopcoinresult, int gamecoinresult);
  void PopPaidCheck(int paycount, void (PanelGacha::*send)(bool));
  ShopFlow::InFlight drawing_;
  bool showing_ = false;
  bool labelFree_ = false;
};

// The lottery's explanation: what a draw may give.
class PanelGachaTip : public HousePopup {};
