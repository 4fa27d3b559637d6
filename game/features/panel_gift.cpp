/*
 * Flattens the gift's entries into parallel id and count lists, with coins and Cash under their
 * AssignItem ids, and hands them to the inherited ShowItem. An entry that fits none of the
 * branches adds nothing.
 */
#include "game/features/panel_gift.h"

#include "engine/scene/registry.h"

LANTERN_TYPE(PanelGift) {
  t.Base<PanelGetItem>();
}

void PanelGift::SetData(const PacketDefine::Gift& data) {
  std::vector<int> ids, counts;
  for (const PacketDefine::GiftItem& e : data.six_hour_gift_list) {
    if (e.item_id > 0 && e.item_quantity > 0) {
      ids.push_back(e.item_id);
      counts.push_back(e.item_quantity);
    } else if (e.game_coin > 0) {
      ids.push_back(Define::AssignItem::Coin);
      counts.push_back(e.game_coin);
    } else if (e.shop_coin > 0) {
      ids.push_back(Define::AssignItem::Cash);
      counts.push_back(e.shop_coin);
    }
  }
  ShowItem(ids, counts);
}
