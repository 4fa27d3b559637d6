// The house-level panel: one row per level of the house-level sheet with its
// description; a level not yet reached shows its price (coins, or magic
// chips when it costs no coins) and only the next one can be bought, and only
// with the price in hand; a level reached is marked finished. It lives in the
// main scene and closes by hiding.
#pragma once

#include <vector>

#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_popup.h"

class G_HouseLv : public lantern::Component {
 public:
  lantern::Ref<lantern::Text> txtLv, txtDesc, txtPrice;
  lantern::Ref<lantern::Image> imgPrice;
  lantern::Ref<lantern::Button> btnBuy;
  lantern::Ref<lantern::Object> objFinished;
  int level = 0;

  // How a level's row shows against the house level and what is held.
  struct View {
    bool finished = false;  // reached: the marker, no buy button
    int priceItem = 0;      // coins or magic chips
    int price = 0;
    bool buyable = false;  // the next level, with the price in hand
  };
  static View ViewOf(int level, int coin, int item, int houseLv, int heldCoins, int heldChips);

  void SetData(int lv);
  void OnClickBuy();
};

class PanelHouseLvUp : public UIPopup {
 public:
  lantern::Ref<lantern::Object> listContent;
  float rowHeight = 170;
  std::vector<G_HouseLv*> rows;

  void Refresh() override;
  void OnClickHouseLv();
};
