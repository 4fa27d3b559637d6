// SysCatWork: the cats of the house and their bag by the door. The server
// decides when a cat has brought something home; when a check finds more in
// the bag than is shown, a cat first walks out with its bag and the bag
// picture grows only when that walk ends. The player collects the bag (and
// may be offered a paid level-up of the cats) and feeds the cats with cat
// food from their tap panel. One lives in the main scene.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"
#include "engine/world/sprite_renderer.h"
#include "game/base/packet_define.h"

class CtrlCat;
class SpineCtrl;

class SysCatWork : public lantern::Component {
 public:
  static inline SysCatWork* instance = nullptr;

  lantern::Ref<lantern::SpriteRenderer> Bag;
  // The bag's pictures by fill: element k - 1 is shown for k items.
  std::vector<std::string> SpritesBag;
  std::vector<lantern::Ref<CtrlCat>> ctrlCats;
  // Where the first and the second cat appear.
  std::vector<lantern::Vec2> CatPos{{2.6f, -4.8f}, {3.4f, -5.6f}};
  int ItemCount = -1;  // items in the bag as last applied; -1: no check applied yet
  int iNextWork = 0;   // the cat that makes the next delivery walk
  std::optional<PacketDefine::CatItems> holdCatItem;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void CheckCat();
  void UpdateCatData();
  void ReceiveCheckCatWork(const std::string& body);
  void UpdateState(int num, double time);
  void UpdateBagNum();
  void OnClickCatItem();
  void ReceiveGetCatItem(const std::string& body);
  void UpdateItemNum(const PacketDefine::GetCatItems& data);
  void OnClickCatLvUp(bool isOK);
  void ReceivePayCatLvUp(const std::string& body);
  void ReceiveRejectCatLvUp(const std::string& body);
  void OnClickFeedCat();
  void ReceiveFeedCat(const std::string& body);
  // Sends the next cat on its delivery walk; false when no cat can walk.
  bool DoCatActionWork();
  void DoCatActionEat();
  void FinishCatSendAction(SpineCtrl* cat);
  void RefeshCatHungry(int hungry);
  // The next check after that many seconds (the CatWork timer), replacing
  // the one set before.
  void CheckAfter(double seconds);

  // A check that failed is tried again after this long.
  static constexpr double CheckRetrySeconds = 60;
  static constexpr int SecondCatHouseLevel = 17;

 private:
  bool pendingGet_ = false;
  std::optional<int> lastHungry_;
  lantern::SequenceHandle checkTimer_;
  lantern::Task IE_CheckAfter(double seconds);
  lantern::Task IE_ThinkLoop();
  void ApplyHold();
};

// The Feed button of the tap panel: the count of cat food, red when none.
class BtnFeed : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> TextInBagNum;
  void OnEnable() override;
  void Refresh();
};
