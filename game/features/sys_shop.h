// The witch shop: a material shop for coins, one for Cash (each a list of
// rows with a quantity dialog), the entry to the lottery and the packs. The
// client checks that a purchase is affordable (in 64-bit arithmetic: a
// price times 999 passes 32 bits); the server takes the price and gives the
// goods, and the screen copies the totals it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/features/shop_flow.h"

class PanelWitchShop;

// One row of a material list: the item's icon and name, the price and the
// currency's icon; its buy button opens the quantity dialog.
class G_SellItem : public lantern::Component {
 public:
  int ItemID = 0, CoinID = 0;
  lantern::Ref<lantern::Image> Image, imageCoin;
  lantern::Ref<lantern::Text> Name, Price, Held;  // Held: the count the player has
  lantern::Ref<lantern::Button> BtnBuy;

  void Start() override;

  // id 0 hides the row.
  void SetItem(int id, int coinid, std::function<void(int)> action);
  void Refresh();
  void OnClickBuy();

 private:
  std::function<void(int)> action_;
};

class PanelCoinShop : public lantern::Component {
 public:
  lantern::Ref<PanelWitchShop> witchShop;
  lantern::Ref<lantern::Text> textTitle;
  lantern::Ref<lantern::Object> CoinShopContent;
  std::vector<lantern::Ref<G_SellItem>> sellItems;  // the first is the template for more

  void ShowCoinShop(const std::vector<int>& items, int coinid);
  void OnClickClose();
};

class PanelWitchShop : public lantern::Component {
 public:
  static inline PanelWitchShop* instance = nullptr;
  lantern::Ref<lantern::Image> imgBg;
  lantern::Ref<lantern::Object> ObjGacha, ObjPacks;
  lantern::Ref<PanelCoinShop> coinShop;
  lantern::Ref<lantern::Object> ObjBuyItem, ObjBuyTip, objFreeGachaVfx;
  lantern::Ref<lantern::Button> BtnBuy;
  lantern::Ref<lantern::Image> ImgBtnBuy;
  lantern::Ref<lantern::Text> TextBtnBuy, TextBuyNum;
  lantern::Ref<lantern::Text> TextBuyName;  // the quantity dialog's item name
  lantern::Ref<lantern::Image> ImgBuyItem;  // and its icon
  int ItemID = 0;
  int ItemNum = 1;
  int UseItemID = 0;

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnClickOpenCoinShop(int coinid);
  void OnClickOpenGacha();
  void OnClickOpenPacks();
  void OnClickOpenEnergy();
  void OnClickOpenBuyItemNum(int id);
  void OnClickAddBuyNum(int num);
  void OnClickBuyCoinItem(int id);
  void OnClickBuy() { OnClickBuyCoinItem(ItemID); }
  void OnClickCloseBuyItem();
  void OnClickClose();
  bool CheckPrice(int useid, int buyid) const;
  void RefreshButtonBuy();
  void RefreshFreeGachaTip();
  void ReceiveGetStoreItems(const std::string& body);
  void ReceiveBuyMaterial(const std::string& body);

  // The price of `num` units at `price` each can be paid with `held`
  // (computed in 64 bits).
  static bool Affordable(int64_t held, int64_t price, int64_t num) { return held >= price * num; }

 private:
  ShopFlow::InFlight listing_, buying_;
  uint64_t gachaListener_ = 0;
  int buyingNum_ = 0;
};

// The house's shop button: opens the witch shop (built from its template
// on the first tap, then shown again) and shows a sparkle while the day's
// free draw is waiting.
class BtnWitchShop : public lantern::Component {
 public:
  lantern::Ref<lantern::Object> shopParent, objFreeGacha;

  void Start() override;
  void OnClickOpenShop();
  void RefreshFreeGacha();

 private:
  lantern::Ref<lantern::Object> shop_;
};
