/*
 * Builds the list of house levels and sends the request to buy the next one. Refresh collects the
 * levels that have a sheet row, grows the row list to fit, and lets SetData fill each row from the
 * sheet and the player's data. The decision about price and button is made in ViewOf, which works
 * on plain numbers and touches no scene objects. Buying closes the panel and hands over to
 * SysHouse, so rows show a new level only after the next Refresh.
 */
#include "game/house/panel_house_lv.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/ui/effects.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/house/list_rows.h"
#include "game/house/sys_house.h"
#include "game/ui/item_icon.h"
#include "game/ui/prefeb.h"

LANTERN_TYPE(G_HouseLv) {
  t.Field("txtLv", &G_HouseLv::txtLv);
  t.Field("txtDesc", &G_HouseLv::txtDesc);
  t.Field("txtPrice", &G_HouseLv::txtPrice);
  t.Field("imgPrice", &G_HouseLv::imgPrice);
  t.Field("btnBuy", &G_HouseLv::btnBuy);
  t.Field("objFinished", &G_HouseLv::objFinished);
  t.Method("OnClickBuy", &G_HouseLv::OnClickBuy);
}

LANTERN_TYPE(PanelHouseLvUp) {
  t.Base<UIPopup>();
  t.Field("listContent", &PanelHouseLvUp::listContent);
  t.Field("rowHeight", &PanelHouseLvUp::rowHeight);
  t.Method("OnClickHouseLv", &PanelHouseLvUp::OnClickHouseLv);
}

// Takes everything as arguments, so the result depends on nothing else. At house level 3 with 600
// coins, level 4 at 500 coins is buyable, level 5 is not whatever is held, and level 3 is
// finished.
G_HouseLv::View G_HouseLv::ViewOf(int level, int coin, int item, int houseLv, int heldCoins, int heldChips) {
  View v;
  v.finished = level <= houseLv;
  // A coin price wins when both are set; the item amount counts only when coin is 0.
  if (coin != 0) {
    v.priceItem = Define::AssignItem::Coin;
    v.price = coin;
  } else {
    v.priceItem = Define::AssignItem::MagicChip;
    v.price = item;
  }
  int held = v.priceItem == Define::AssignItem::Coin ? heldCoins : heldChips;
  v.buyable = !v.finished && level == houseLv + 1 && held >= v.price;
  return v;
}

void G_HouseLv::SetData(int lv) {
  level = lv;
  gameObject()->SetName("G_HouseLv_" + std::to_string(lv));
  const auto* row = Game::sheetHouseLv.Get(lv);
  // PanelHouseLvUp::Refresh passes only levels with a sheet row. For any other level the name
  // changes and the rest of the row stays as it was.
  if (!row) return;
  const auto& player = SystemData::PlayerData;
  View v = ViewOf(lv, row->Coin, row->Item, player.HouseLv, player.GetItemNums(Define::AssignItem::Coin),
                  player.GetItemNums(Define::AssignItem::MagicChip));
  if (auto* t = txtLv.get()) t->text = "Lv." + std::to_string(lv);
  if (auto* t = txtDesc.get()) t->text = Localization::GetString(row->SrcID);
  if (auto* o = objFinished.get()) o->SetActive(v.finished);
  auto* b = btnBuy.get();
  // Price icon and price text are set only for a row that has a button.
  if (!b) return;
  b->gameObject()->SetActive(!v.finished);
  b->interactable = v.buyable;
  if (auto* o = b->gameObject()->GetComponent<lantern::Outline>()) o->SetEnabled(v.buyable);
  if (auto* i = imgPrice.get()) {
    ItemIcon::Show(*i, v.priceItem);
    i->color = v.buyable ? lantern::Color::White() : lantern::Color{0.55f, 0.55f, 0.55f, 1};
  }
  if (auto* t = txtPrice.get()) {
    t->text = std::to_string(v.price);
    // A price out of reach reads muted but still legible on the button.
    t->color = v.buyable ? lantern::Color::White() : lantern::Color{0.75f, 0.7f, 0.65f, 1};
  }
}

// The request carries no level. It relies on the button being interactable only on the row just
// above the current house level.
void G_HouseLv::OnClickBuy() {
  // The panel closes first; the house asks for the level.
  for (lantern::Object* o = gameObject(); o; o = o->parent()) {
    if (auto* panel = o->GetComponent<PanelHouseLvUp>()) {
      panel->OnClickHide();
      break;
    }
  }
  if (SysHouse::instance) SysHouse::instance->SendHouseLvUp();
}

void PanelHouseLvUp::OnClickHouseLv() {
  // An open panel is only brought up to date, as activating it again would change nothing.
  if (gameObject()->activeSelf()) {
    Refresh();
    return;
  }
  gameObject()->SetActive(true);
}

void PanelHouseLvUp::Refresh() {
  auto* content = listContent.get();
  if (!content) return;
  // Levels 1 to the sheet's row count; a level the sheet skips has no row.
  std::vector<int> levels;
  for (int lv = 1; lv <= Game::sheetHouseLv.Count(); ++lv) {
    if (Game::sheetHouseLv.Get(lv)) levels.push_back(lv);
  }
  if (!ListRows::Grow(rows, levels.size(), content, "G_HouseLv")) return;
  for (size_t i = 0; i < rows.size(); ++i) {
    lantern::Object* o = rows[i]->gameObject();
    // Rows beyond the needed number are kept and hidden, ready for a later Refresh.
    bool used = i < levels.size();
    o->SetActive(used);
    if (!used) continue;
    ListRows::Place(o, i, rowHeight);
    rows[i]->SetData(levels[i]);
  }
  // Must be set before the opening position is worked out, because the scroll range below is taken
  // from this height.
  content->rect.sizeDelta.y = float(levels.size()) * rowHeight;
  // The list opens at the next level to buy, with the one reached above it
  // (the content's offset is its y, from 0 at the top).
  if (lantern::Object* view = content->parent()) {
    // Never below 0, so a list shorter than its view stays at the top.
    float range = std::max(0.f, content->rect.sizeDelta.y - view->rect.sizeDelta.y);
    // At house level 4 this is 3 * 170 = 510, which puts level 4 at the top edge. With ten levels
    // in a view 800 high the range is 1700 - 800 = 900, so level 9, at 1360, is held back to 900
    // and the list does not scroll past its end.
    float above = float(std::max(0, SystemData::PlayerData.HouseLv - 1)) * rowHeight;
    content->transform.localPosition.y = std::min(range, above);
  }
}
