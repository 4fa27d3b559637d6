/*
 * Fills a grid with one view per entry of the player's item table. A refresh first grows the pool
 * of views to the table's size, then binds views to entries by position and finally lays out the
 * active ones. Since views are reused by position, a view may stand for another item after the
 * table changes.
 */
#include "game/shell/panel_bag.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "game/base/define.h"
#include "game/base/system_data.h"

LANTERN_TYPE(PanelBag) {
  t.Base<UIPopup>();
  t.Field("ParentItem", &PanelBag::ParentItem);
  t.Field("objInstantiate", &PanelBag::objInstantiate);
  t.Field("objEmpty", &PanelBag::objEmpty);
  t.Field("columns", &PanelBag::columns);
  t.Field("cellWidth", &PanelBag::cellWidth);
  t.Field("cellHeight", &PanelBag::cellHeight);
  t.Field("gap", &PanelBag::gap);
}

bool PanelBag::Shown(int id, int count) {
  using A = Define::AssignItem;
  if (count == 0) return false;
  return id != A::ETicket && id != A::Energy && id != A::Coin && id != A::Cash && id != A::Stone;
}

void PanelBag::Refresh() {
  if (SystemData::PlayerData.Items.size() >= 1) ShowItem();
  bool any = std::any_of(Items.begin(), Items.end(), [](G_Item* v) { return v->gameObject()->activeSelf(); });
  if (auto* e = objEmpty.get()) e->SetActive(!any);
}

void PanelBag::ShowItem() {
  const auto& table = SystemData::PlayerData.Items;
  CreateObj(int(table.size()));
  size_t i = 0;
  for (const auto& [id, item] : table) {
    // CreateObj can stop early, so there may be fewer views than entries.
    if (i >= Items.size()) break;
    G_Item* view = Items[i++];
    view->gameObject()->SetName("G_Item_" + std::to_string(id));
    // A hidden entry still uses up a view, with id 0, so views and entries stay in step.
    view->SetItem(Shown(id, item.Nums) ? id : 0, 0, item.Nums);
  }
  Place();
}

void PanelBag::CreateObj(int count) {
  lantern::Object* parent = ParentItem.get();
  lantern::Object* templ = objInstantiate.get();
  if (!parent || !templ) return;
  while (int(Items.size()) < count) {
    lantern::Object* o = lantern::Instantiate(templ, parent);
    auto* view = o ? o->GetComponent<G_Item>() : nullptr;
    if (!view) {
      lantern::Log::Error("The bag's item view template has no G_Item");
      // Without this, each refresh would leave another unusable copy behind.
      if (o) lantern::Destroy(o);
      return;
    }
    Items.push_back(view);
  }
}

void PanelBag::Place() {
  // The shown views fill the grid from the top left, so hidden entries leave
  // no holes; the content grows to hold every row for scrolling.
  lantern::Object* parent = ParentItem.get();
  if (!parent || columns < 1) return;
  int n = 0;
  for (G_Item* view : Items) {
    lantern::Object* o = view->gameObject();
    if (!o->activeSelf()) continue;
    // With 4 columns the sixth active view has n = 5: column 1, row 1, so x = 20 + 220 = 240 and y
    // = -(20 + 250) = -270 at the default sizes.
    int col = n % columns, row = n / columns;
    ++n;
    o->rect.anchorMin = o->rect.anchorMax = {0, 1};
    o->rect.pivot = {0, 1};
    o->rect.sizeDelta = {cellWidth, cellHeight};
    o->transform.localPosition = {gap + float(col) * (cellWidth + gap),
                                  -(gap + float(row) * (cellHeight + gap)), 0};
  }
  // Rounds up: 5 views in 4 columns give (5 + 3) / 4 = 2 rows.
  int rows = (n + columns - 1) / columns;
  parent->rect.sizeDelta.y = gap + float(rows) * (cellHeight + gap);
}
