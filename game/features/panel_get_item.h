// The popup of received items: one item view per item with the amount
// gained. Its callers hand it either gains (ShowItem) or the server's new
// totals (ShowTotalItem), which it turns into gains against the counts held
// now, so they apply the totals only after filling it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "game/base/player_data.h"
#include "game/ui/g_item.h"
#include "game/ui/popup_contracts.h"
#include "game/ui/ui_popup.h"

// One gain per total with a non-zero id: the total less the count held now.
// A total that is not above the held count gained nothing and is left out.
std::vector<std::pair<int, int>> ReceivedGains(const std::vector<ItemTotal>& totals,
                                               const PlayerData& player);

// A copy of the item-view template ("G_ItemDetial") as the last child of
// `parent`; null (logged) when the template is missing or has no G_Item.
G_Item* CreateItemView(lantern::Object* parent);

class PanelGetItem : public UIPopup, public IItemListPopup {
 public:
  lantern::Ref<lantern::Image> BgLight;      // the glow behind the items
  lantern::Ref<lantern::Object> ParentItem;  // the views' parent (a grid)
  std::vector<lantern::Ref<G_Item>> Items;
  lantern::Ref<lantern::Object> transSrc;    // the area the views fill
  lantern::Ref<lantern::Object> transTitle;  // the heading above it

  void ShowItem(const std::vector<int>& ids, const std::vector<int>& counts) override;
  void ShowTotalItem(const std::vector<ItemTotal>& totalitem) override;
  void Refresh() override;

 private:
  lantern::Task IE_PlaceTitle();
};
