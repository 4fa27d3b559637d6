// Packs: fixed bundles of items sold for Cash, some only once. SysPack (one
// long-lived object) fetches the list of packs no longer offered and buys
// packs; the rows, the detail popup, the single-pack button and the red dot
// follow that list through UIManager::EventUpdatePack.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/define.h"
#include "game/base/packet_define.h"
#include "game/features/house_popup.h"
#include "game/features/shop_flow.h"
#include "game/ui/ui_popup.h"

class SysPack : public lantern::Component {
 public:
  static inline SysPack* instance = nullptr;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  void GetPack();
  void BuyPack(int id);
  void ReceiveGetPack(const std::string& body);
  void ReceiveBuyPack(const std::string& body);
  static void UpdateBuyPack(const PacketDefine::BuyPack& reply);

  // Whether the pack is on offer: its row exists and it was not taken off
  // (a pack that stays on sale is offered even when listed).
  static bool IsOffered(int id);
  // The paying confirmation of a pack; `then` runs after "yes" sent the purchase.
  static void PopBuyCheck(int id, std::function<void()> then = {});
  // The pack's icon in the UI atlas.
  static std::string IconName(int id);

 private:
  ShopFlow::InFlight buying_;
};

// The texts of one pack (rows and the detail popup alike).
class PackView : public lantern::Component {
 public:
  int iPackID = 0;
  lantern::Ref<lantern::Text> textTitle, textSrc, textCash;
  lantern::Ref<lantern::Object> objTag;

  // False (and the view hidden) when the pack is not on offer.
  bool ShowPack();
  void OnClickBuy();
};

class PanelPackDetial : public HousePopup {
 public:
  lantern::Ref<PackView> view;

  void SetPackID(int id);
  void OnClickBuy();
};

class G_PackItem : public PackView {
 public:
  lantern::Ref<lantern::Image> imgIcon;

  void Start() override;
  void OnEnable() override;
  void Refresh();
};

// The pack page of the shop: one row per pack of the sheet, copied from
// the first row.
class PanelPackList : public lantern::Component {
 public:
  lantern::Ref<lantern::Object> packContent;
  std::vector<lantern::Ref<G_PackItem>> packItems;

  void OnEnable() override;
  void OnClickClose();
};

class BtnSinglePack : public lantern::Component {
 public:
  std::vector<int> iPackIDs;
  lantern::Ref<lantern::Object> objShow;  // what is shown while a pack is offered (this object when unset)
  lantern::Ref<lantern::Image> imgIcon;   // the offered pack's icon

  void Start() override;
  int GetShowPack() const;
  void OnClickOpenSinglePack();
  void RefreshShow();
};

class G_RedPoint : public lantern::Component {
 public:
  Define::RedPointType myRedType = Define::RedPointType::FreePack;
  lantern::Ref<lantern::Image> myRedImg;

  void Start() override;
  void Refresh();
};
