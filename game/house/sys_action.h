// SysAction: the man's timed actions from the action book (start, countdown,
// done marker, collect, pay to finish), his state checks at the intervals the
// server chooses, his sleep, his revival and the neighbours' special-action
// offers. One lives in the main scene; others reach it through `instance`.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "game/base/packet_define.h"
#include "game/house/action_flow.h"

class G_Timer;
class PanelAction;

class SysAction : public lantern::Component {
 public:
  static inline SysAction* instance = nullptr;

  lantern::Ref<PanelAction> UI;
  lantern::Ref<G_Timer> UITimer;
  lantern::Ref<lantern::Object> RedTip;
  std::vector<PacketDefine::Action> listActions;
  float NpcComeTime = 60, NpcLeaveTime = 30, NpcWaitTime = 200;
  int iSpecialActionID = 0;
  int iSpecialActionNums = 0;
  bool isFormStart = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  lantern::Task ContinueAction();

  // ---- the action book
  void GetActionList();
  void ReceiveGetActionList(const std::string& body);
  void RefreshSpecialActionNum();
  void OnClickBook();
  void StartAction(int id);
  void ReceiveStartAction(const std::string& body);
  void ShowManBack();
  void ShowActionTip();
  void FinishAction();
  void PayFinishAction(bool isok);
  void ReceiveFinishAction(const std::string& body);
  void TipForFinishAction(const PacketDefine::FinishAction& data);

  // ---- the man's state, sleep and revival
  void CheckManState(lantern::WallTime time);
  void ReceiveManState(const std::string& body);
  void StartSleep();
  void OnClickStopSleep();
  void CheckSleep();
  void ReceiveSleepStatu(const std::string& body);
  void SendRiseMan(bool isok);
  void ReceiveRiseMan(const std::string& body);

  // ---- neighbours
  void CheckSpecialAction();
  void GetNpcAction();
  void ReceiveGetNpcAction(const std::string& body);
  lantern::Task ActionNpcCome();
  void ActionNpcLeave(lantern::WallTime time);
  void OnClickActionNpc();
  void ReplyNpcAction(int accept);
  void ReceiveReplyNpcAction(const std::string& body);

  // The action's state as the flow sees it.
  ActionFlow::State FlowState() const;

  // A state check that failed is tried again after this long.
  static constexpr double StateRetrySeconds = 60;
  // The server's refresh times are never taken below this.
  static constexpr double StateMinSeconds = 5;

 private:
  int pendingStart_ = 0;
  int beforeId_ = 0;
  lantern::WallTime beforeEnd_{};
  bool pendingFinish_ = false;
  void ScheduleStateCheck(double sec);
};
