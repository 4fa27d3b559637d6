// SysAlchemy: the brewing pot of the house. It learns from the server which
// recipes the player may brew and what is in the pot, opens the recipe panel
// on a tap of the idle pot, starts a brew, counts it down on the pot's timer
// while the pot bubbles and the witch casts, and collects a ready brew into
// the received-items popup. One lives in the main scene; others reach it
// through `instance`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"

class G_Timer;
class PanelAlchemy;
class SpineCtrl;
class SpriteCtrl;

class SysAlchemy : public lantern::Component {
 public:
  static inline SysAlchemy* instance = nullptr;

  lantern::Ref<PanelAlchemy> UI;
  lantern::Ref<G_Timer> UITimer;
  lantern::Ref<SpriteCtrl> Boiler;
  lantern::Ref<SpineCtrl> Player;
  int Statu = 2;                            // 0: a brew is in the pot (running or ready)
  double LeftTime = 0;                      // seconds left of that brew; 0: ready
  std::optional<std::vector<int>> Recipes;  // none until the server listed them
  bool isFormStart = false;                 // this run saw the brew running

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnClickPot();
  void OnClickRecipe(int id);
  void UpdateAnima();
  lantern::Task UpdateAlchemyList();
  void UpdateAlchemyStatu();
  void SendStartAlchemy(int id);

  void ReceiveGetAlchemyList(const std::string& body);
  void ReceiveCheckAlchemy(const std::string& body);
  void ReceiveStartAlchemy(const std::string& body);
  void ReceiveFinishAlchemy(const std::string& body);

  // A collection on its way: further taps of the ready pot send nothing.
  bool Collecting() const { return collecting_; }

 private:
  void RestartList();
  bool collecting_ = false;
  bool starting_ = false;
};
