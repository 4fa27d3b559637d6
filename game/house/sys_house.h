// SysHouse: what the main scene shows of the house. It decides whether and
// where the man is shown (his state, his sleep, an action that took him
// out), plays and ends his timed actions in the house, hosts the visiting
// neighbour, runs the harvests and the house-level upgrade against the
// server and gives the tip about the man's state after login. Other parts
// reach it only through `instance`, which is none outside the main scene.
#pragma once

#include <map>
#include <string>

#include "engine/event/event.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "engine/ui/animator.h"
#include "engine/ui/pointer.h"
#include "game/base/define.h"
#include "game/base/packet_define.h"

class CtrlHarvest;
class PacketA;
class CtrlNpc;
class SpineCtrl;

class SysHouse : public lantern::Component {
 public:
  static inline SysHouse* instance = nullptr;

  // The man's character, while he is shown; the witch's.
  lantern::Ref<SpineCtrl> spineMan;
  lantern::Ref<SpineCtrl> spinePlayer;
  lantern::Ref<lantern::Object> pointBird, pointBoiler, pointPlayerSpell;
  lantern::Ref<lantern::Object> objTomb, objBed, objBedHead, objCookPot, objStorePaintVfx;
  // The table's states: "Wait", and "Eat" or "Read" while the man uses it.
  lantern::Ref<lantern::Animator> animaTable;
  lantern::Ref<lantern::Object> objNpc;
  lantern::Ref<CtrlNpc> ctrlNpc;
  lantern::Vec2 vecNpcPos{-5.3f, -5.4f};
  std::map<Define::TickerType, CtrlHarvest*> ctrlHarvest;
  lantern::Event<> EventHouseLockObj;

  // Where the man stands, comes back in (the door is off the left edge) and
  // gets up, all on the floor: a figure's position is where his feet are.
  static constexpr lantern::Vec2 ManPos{-0.5f, -4.3f};
  static constexpr lantern::Vec2 DoorPos{-6.85f, -4.97f};
  static constexpr lantern::Vec2 BedPos{-0.6f, -4.0f};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- the man
  void CheckMan();
  SpineCtrl* CreateSpineMan(const std::string& name, lantern::Vec2 pos);
  void SetManDead(bool isdead);
  void SetManBack();
  void UpdateManState(const PacketDefine::ManState& data);
  void SetManSleep(bool issleep);
  void CheckManStateTip();
  bool IsManBuzy() const;
  bool IsManLock() const;
  void OnClickTomb();

  // ---- timed actions in the house
  static Define::ActionType GetActionType(int actionid);
  void PlayManAction(int actionid, double time);
  void PlayFastManAction(int actionid, double time);
  void StopAction(lantern::WallTime time);
  void StopFreeAction(lantern::WallTime time);
  void StopManAction(int actionid);
  // The furniture follows the man: the table while he eats or reads at it,
  // the cooking pot (taken off its place) while he cooks. A release counts
  // only from the action that holds the piece.
  void UsingHouseObj(Define::ActionType type, bool isuse);
  void RefreshManClothes();

  // ---- talk-with conversations
  void PlayTalkWith(int pkey);
  lantern::Task IE_TalkWith(int pkey);
  // Who says a line: "player" (the witch) or "gil" (the man); false when
  // nobody of that name is shown.
  bool SetTalk(const std::string& name, int strid);

  // ---- the neighbour
  void CreateSpine(const std::string& name);
  void DestroySpine();

  // ---- harvests
  void AddHarvest(CtrlHarvest* harvest);
  void RemoveHarvest(CtrlHarvest* harvest);
  void SendHarvest(Define::TickerType type);
  void ReceiveGetHouseItem(const std::string& body);
  void SendGetHarvestTime();
  void ReceiveGetHouseItemTime(const std::string& body);
  void RefeshHarvest(const PacketDefine::GetHouseItem* data);

  // Sends a request of one of the house's panels; false without the request
  // service. The reply goes to the packet's callback, in a later frame.
  static bool SendToServer(PacketA packet);

  // ---- house level
  void SendHouseLvUp();
  void ReceiveHouseLvUp(const std::string& body);
  void CheckHouseObjUnlock();

 private:
  void DestroyMan();
  void Place(SpineCtrl* man, lantern::Vec2 pos);
  Define::ActionType tableUser_ = Define::ActionType::None;
};

// A harvestable object (the green pot, the purple pot, the tree ladder): ripe
// when its time in the player state has come, shown by its effects; a tap
// while ripe collects it.
class CtrlHarvest : public lantern::Component, public lantern::PointerHandler {
 public:
  Define::TickerType myType = Define::TickerType::GreenPot;
  std::vector<lantern::Ref<lantern::Object>> myVfx;
  bool canClick = false;

  void Start() override;
  void OnDestroy() override;
  void Refresh();
  void OnPointerClick() override;
  // Unlocked by house level, as its CtrlHouseObj says (none: never).
  bool IsUnlocked() const;
};
