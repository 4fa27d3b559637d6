// The bag: one item view per entry of the player's item table, in the
// table's order; currencies and counters shown on the info strip, and items
// held 0 times, leave their view hidden. Views are copied from the template
// object as the table grows and never removed.
#pragma once

#include <vector>

#include "engine/scene/object.h"
#include "game/features/house_popup.h"
#include "game/ui/g_item.h"

class PanelBag : public HousePopup {
 public:
  lantern::Ref<lantern::Object> ParentItem;      // where item views are placed
  lantern::Ref<lantern::Object> objInstantiate;  // the item view template
  std::vector<G_Item*> Items;
  // Grid of the views in ParentItem: columns, cell size and gap.
  int columns = 4;
  float cellWidth = 200, cellHeight = 230, gap = 20;
  // Shown while no view is (optional).
  lantern::Ref<lantern::Object> objEmpty;

  void Refresh() override;
  void ShowItem();
  void CreateObj(int count);
  // Whether an entry has a view of its own (held, and not a currency or
  // counter of the info strip).
  static bool Shown(int id, int count);

 private:
  void Place();
};
