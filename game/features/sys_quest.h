// SysQuest: the messenger bird of the house. It asks the server for the
// current quest when the house starts and whenever the state's time runs
// out, shows the bird while a quest is offered or accepted (a feather in its
// place otherwise), opens the request popup on a tap of the bird, sends the
// player's acceptance, refusal or hand-in, pays the rewards into the
// received-items popup and moves the camp balance. While a quest is accepted
// a marker shows once the player holds the items asked for. One lives in
// the main scene; others reach it through `instance`.
#pragma once

#include <string>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "game/base/packet_define.h"
#include "game/net/packet.h"

class PanelRequest;
class SpriteCtrl;

class SysQuest : public lantern::Component {
 public:
  static inline SysQuest* instance = nullptr;

  lantern::Ref<PanelRequest> UI;
  lantern::Ref<SpriteCtrl> Bird, Feather;
  lantern::Ref<lantern::Object> Tip;
  PacketDefine::WorkStatu nowdata;
  lantern::WallTime nextTime{};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void UpdateQuestData(lantern::WallTime dateTime);
  int GetNowQuestStatu() const { return nowdata.status; }
  void OnClickBird();
  void OnClickBirdFeather();
  void RefreshTip();
  void SetTipActive(bool active);
  void UpdateState(int statu, int time);

  void AcceptWork();
  void RefuseWork();
  void FinishWork();
  void ReceiveCheckWork(const std::string& body);
  void ReceiveAcceptWork(const std::string& body);
  void ReceiveRefuseWork(const std::string& body);
  void ReceiveFinishWork(const std::string& body);
  void UpdatePayItem();
  void ShowItem(const PacketDefine::WorkReward& data);

  // Whether the tip follows the player's items now (only while accepted).
  bool FollowsItems() const;
  // An acceptance, refusal or hand-in is on its way to the server.
  bool Deciding() const { return pendingDecision_; }

 private:
  lantern::Task HideBird();
  lantern::Task BirdWork();
  lantern::SequenceHandle birdWork_;
  void Send(bool& pending, const char* what, PacketA packet);
  uint64_t itemListener_ = 0;
  bool pendingDecision_ = false;
};
