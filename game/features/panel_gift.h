// The contents of an opened gift box: one item view per entry, the item with
// its quantity, else the coins, else the Cash.
#pragma once

#include "game/features/panel_get_item.h"

class PanelGift : public PanelGetItem, public IGiftPopup {
 public:
  void SetData(const PacketDefine::Gift& data) override;
};
