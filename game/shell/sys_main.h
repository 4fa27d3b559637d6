// The flow controller: starts patching, takes over after login, loads the
// player's items and story progress, decides whether a tutorial story runs,
// moves between the Login, Main and Story scenes through Loading, returns to
// login after a connection failure and handles a pending account deletion.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "game/base/define.h"
#include "game/base/packet_define.h"
#include "game/net/packet.h"

class SysMain : public lantern::Component {
 public:
  static inline SysMain* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Starts the request's sequence on the controller and returns at once.
  lantern::SequenceHandle SendToSever(PacketA packet);
  static std::string GetStringBypKey(int pkey);

  void ReadyLogin(const PacketDefine::LoginData& data);
  bool CheckTutorial();
  // Whether the stage table holds a main-story stage that can be played next.
  static bool HasUnlockedMainStage();
  void PayStory(int id);
  void StartStory(int id);
  void EndStory();
  // `done` (optional) hears whether the server took the name; a name with
  // nothing left after cleaning is not sent.
  void SendSetManName(const std::string& name, std::function<void(bool)> done = {});
  void FailedToConnect();
  void BackToLogin();
  void PopCancelDelAccountCheck();

  // Sequences of the flow.
  lantern::Task ToPatch();
  lantern::Task LoginToMain();
  lantern::Task ToStory();
  lantern::Task StoryToMain();
  lantern::Task MainToLogin();
  lantern::Task UnBlock();
  lantern::Task GoHomeFromLogin();
  lantern::Task RefusedStageToHome();
  void StoryEndShow();

  // Reply handlers.
  void ReceiveGetAllItem(const std::string& body);
  void ReceiveGetAllStage(const std::string& body);
  void SendFinishStage(int id);
  void ReceiveFinishStage(const std::string& body);
  void ReceiveSetManName(const std::string& body, std::function<void(bool)> done = {});
  void SendCancelDelAccount(bool isyes);
  void ReceiveCancelDelAccount(const std::string& body);

  // The man's name with every character removed that is not a letter,
  // digit or underscore (of any script), '.', '@' or '-'.
  static std::string CleanName(const std::string& name);

  // ---- countdowns of the shell (energy, six-hour gift, harvests, lottery)
  // Server seconds become local due times on receipt.
  void InitGachaTime(double sec);
  // Re-anchors energy regeneration so the current period ends `sec` from now.
  void InitEnergyTimer(double sec);
  // The energy loop's handler: adds the whole periods since the anchor.
  void EnergyUpdate();
  void InitSixGiftTimer(double sec);
  void SixGiftUpdate(lantern::WallTime time);
  void SixGiftFin(lantern::WallTime time);
  // `sec` of exactly -1 changes nothing; 0 or below makes the harvest ripe now.
  void InitHarvestTime(Define::TickerType type, double sec);
  void HarvestFin(lantern::WallTime time);
  // The gift controller's and the house's hooks, reached only when set.
  static inline std::function<void(lantern::WallTime)> RefreshGiftTimer;  // time left on the gift box
  static inline std::function<void()> ReadyOpenGift;                      // the box may be opened
  static inline std::function<void()> RefeshHarvest;                      // harvests re-read their times

  // Services of later features, reached only when they exist.
  static inline std::function<void()> RefreshPacks;      // the pack shop's list refresh
  static inline std::function<void()> CheckManStateTip;  // the house's man-state tip
  void RegisterEnergyLoop();
  // The last "getstagestatus" reply was read.
  bool stagesRead = false;

  // Swaps one scene for another through the scene routine (cover, bundles).
  static lantern::Task ChangeScene(std::string del, std::string add);

 private:
  // The tip naming the recipe that `stage` unlocks, when one does.
  void ShowRecipeUnlockTip(int stage);
  void CloseRecipeTip();

  // The stage whose pass the server granted in this run and whose story has
  // not ended yet (0: none). Its story's end announces the recipe it
  // unlocked, once; a stage read again unlocks nothing.
  int passedStage_ = 0;
  // That announcement while it is open: the next story closes it.
  lantern::Ref<lantern::Object> recipeTip_;
};
