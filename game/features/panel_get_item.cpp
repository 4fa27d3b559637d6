/*
 * Builds item views from parallel id and count lists and places the heading over them.
 * ShowTotalItem turns totals into gains through ReceivedGains and joins ShowItem, which makes the
 * views with CreateItemView and ends in Refresh. Refresh starts the sequence that moves the
 * heading.
 */
#include "game/features/panel_get_item.h"

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/sequence/task.h"
#include "engine/ui/layout_group.h"
#include "game/base/system_data.h"
#include "game/ui/prefeb.h"

LANTERN_TYPE(PanelGetItem) {
  t.Base<UIPopup>();
  t.Field("BgLight", &PanelGetItem::BgLight);
  t.Field("ParentItem", &PanelGetItem::ParentItem);
  t.Field("transSrc", &PanelGetItem::transSrc);
  t.Field("transTitle", &PanelGetItem::transTitle);
}

std::vector<std::pair<int, int>> ReceivedGains(const std::vector<ItemTotal>& totals,
                                               const PlayerData& player) {
  std::vector<std::pair<int, int>> gains;
  for (const ItemTotal& t : totals) {
    if (t.item_id == 0) continue;
    // Widened before the subtraction, so that it is not done in int. A total of 1500 against 1000
    // held gives 500.
    const int64_t gain = int64_t(t.total_nums) - player.GetItemNums(t.item_id);
    if (gain > 0) gains.emplace_back(t.item_id, int(gain));
  }
  return gains;
}

G_Item* CreateItemView(lantern::Object* parent) {
  if (!parent) return nullptr;
  auto doc = UIPrefeb::LoadResourcesPrefeb("G_ItemDetial");
  lantern::Object* o = doc ? lantern::Instantiate(*doc, parent) : nullptr;
  G_Item* view = o ? o->GetComponent<G_Item>() : nullptr;
  if (o && !view) {
    lantern::Log::Error("The template G_ItemDetial has no G_Item");
    // The copy already hangs under the parent, so it is removed rather than left as a stray cell.
    lantern::Destroy(o);
  }
  return view;
}

void PanelGetItem::ShowItem(const std::vector<int>& ids, const std::vector<int>& counts) {
  for (size_t i = 0; i < ids.size(); ++i) {
    G_Item* view = CreateItemView(ParentItem.get());
    // A missing parent or an unusable template would fail the remaining ids too, so the fill stops
    // here.
    if (!view) return;
    view->gameObject()->SetName("Item_" + std::to_string(ids[i]));
    // An id without a matching count is passed on with 0.
    view->SetItem(ids[i], 0, i < counts.size() ? counts[i] : 0);
    Items.emplace_back(view);
  }
  Refresh();
}

void PanelGetItem::ShowTotalItem(const std::vector<ItemTotal>& totalitem) {
  std::vector<int> ids, counts;
  for (auto [id, gain] : ReceivedGains(totalitem, SystemData::PlayerData)) {
    ids.push_back(id);
    counts.push_back(gain);
  }
  ShowItem(ids, counts);
}

void PanelGetItem::Refresh() {
  StartSequence(IE_PlaceTitle(), "PlaceTitle");
}

// The grid sizes itself during the next frame's layout: only then is the
// height of the item area known.
lantern::Task PanelGetItem::IE_PlaceTitle() {
  co_await lantern::NextFrame();
  lantern::Object* area = transSrc.get();
  lantern::Object* title = transTitle.get();
  if (!area || !title) co_return;
  if (auto* fitter = area->GetComponent<lantern::ContentSizeFitter>()) fitter->Fit();
  // Half the height leads from the area's centre to its top edge: an area 260 high puts the
  // heading at 130 + 60 = 190.
  title->transform.localPosition.y = area->rect.sizeDelta.y / 2 + 60;
}
