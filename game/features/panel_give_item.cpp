/*
 * Shows the food or the gifts the player holds as a list of rows, beside the man's portrait, love
 * level, hunger and tiredness. OpenByEat and OpenByGift both go through Open, which prepares the
 * panel and calls Refresh to build, fill and stack the rows. A row decides for itself whether it
 * is shown, and a tap on it sends the item through SysGift. While open, rows follow
 * EventUpdateItem and the panel follows EventUpdateMan. listInstants and rowsTemplate_ describe
 * the same rows and must change together.
 */
#include "game/features/panel_give_item.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/document.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/features/sys_gift.h"
#include "game/ui/item_icon.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/prefeb.h"
#include "game/ui/ui_manager.h"

LANTERN_TYPE(G_GiftFood) {
  t.Field("ItemID", &G_GiftFood::ItemID);
  t.Field("imgIcon", &G_GiftFood::imgIcon);
  t.Field("imgBg", &G_GiftFood::imgBg);
  t.Field("textInBagNum", &G_GiftFood::textInBagNum);
  t.Field("textName", &G_GiftFood::textName);
  t.Field("textSrc", &G_GiftFood::textSrc);
  t.Method("OnClickSendGive", &G_GiftFood::OnClickSendGive);
}

LANTERN_TYPE(PanelGiveItem) {
  t.Field("transContent", &PanelGiveItem::transContent);
  t.Field("objGiftTitle", &PanelGiveItem::objGiftTitle);
  t.Field("objFoodTitle", &PanelGiveItem::objFoodTitle);
  t.Field("objNothing", &PanelGiveItem::objNothing);
  t.Field("textNothing", &PanelGiveItem::textNothing);
  t.Field("imgMan", &PanelGiveItem::imgMan);
  t.Field("imgTitle", &PanelGiveItem::imgTitle);
  t.Field("textTitle", &PanelGiveItem::textTitle);
  t.Field("sliderLove", &PanelGiveItem::sliderLove);
  t.Field("textLoveTitle", &PanelGiveItem::textLoveTitle);
  t.Field("textLove", &PanelGiveItem::textLove);
  t.Field("textHungry", &PanelGiveItem::textHungry);
  t.Field("textTired", &PanelGiveItem::textTired);
  t.Field("rowHeight", &PanelGiveItem::rowHeight);
  t.Method("OnClickClose", &PanelGiveItem::OnClickClose);
}

namespace {

constexpr float kPortraitFadeSec = 0.5f;

}  // namespace

// ---- G_GiftFood

void G_GiftFood::SetData(int id) {
  ItemID = id;
  Refresh();
}

// Runs from SetData and on item updates. Once the last piece is gone the row hides itself, and
// since OnDisable drops its listener, it takes a new SetData to bring it back.
void G_GiftFood::Refresh() {
  const ::Items* entry = ItemID > 0 ? SystemData::PlayerData.GetItem(ItemID) : nullptr;
  const bool shown = entry && ItemID != Define::AssignItem::CatFood && entry->Nums > 0;
  if (!shown) {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
    return;
  }
  SetText(textInBagNum, "x" + std::to_string(entry->Nums));
  // The name is stored under the item's id and the description under the next key: item 2010110
  // uses 2010110 and 2010111.
  SetText(textName, Localization::GetString(ItemID));
  // The description wraps inside the row, shrinking when two lines are not enough.
  if (lantern::Text* src = textSrc.get()) SetTextInRect(*src, Localization::GetString(ItemID + 1), srcSize_);
  if (lantern::Image* img = imgIcon.get()) ItemIcon::Show(*img, ItemID);
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void G_GiftFood::OnClickSendGive() {
  if (!SysGift::instance) return;
  const ::Items* entry = SystemData::PlayerData.GetItem(ItemID);
  if (!entry || !entry->data) return;
  // Gift is tested first, so an item flagged as both goes out as a gift; one with neither flag
  // sends nothing.
  if (entry->data->IsGift)
    SysGift::instance->SendGiveItem(Define::GiveType::Gift, ItemID);
  else if (entry->data->IsFood)
    SysGift::instance->SendGiveItem(Define::GiveType::Food, ItemID);
}

void G_GiftFood::OnEnable() {
  listening_ = UIManager::EventUpdateItem.Add(this, [this] { Refresh(); });
}

// Pairs with the Add in OnEnable. The callback captures this, so it must not outlive the row's
// time on screen.
void G_GiftFood::OnDisable() {
  UIManager::EventUpdateItem.Remove(listening_);
}

// ---- PanelGiveItem

void PanelGiveItem::OpenByEat() {
  Open(objFoodTitle.get(), objGiftTitle.get(), "G_Food", SystemData::PlayerData.GetFoodList(), 9000382);
}

void PanelGiveItem::OpenByGift() {
  Open(objGiftTitle.get(), objFoodTitle.get(), "G_Gift", SystemData::PlayerData.GetGiftList(), 9000863);
}

void PanelGiveItem::Open(lantern::Object* heading, lantern::Object* other, const std::string& objname,
                         const std::vector<int>& items, int nothing_key) {
  // Read before the panel is activated below, as it tells a fresh opening from a switch between
  // the two lists.
  const bool was_shown = gameObject()->activeSelf();
  if (other) other->SetActive(false);
  if (heading) heading->SetActive(true);
  if (!was_shown) gameObject()->SetActive(true);
  SetText(textNothing, Localization::GetString(nothing_key));
  // On a switch the portrait stays as it is and no second listener is added; a second Add would
  // overwrite listening_, and OnDisable could then remove just the newer one.
  if (!was_shown) {
    if (lantern::Image* man = imgMan.get()) {
      man->sprite = "role3/" + SystemData::PlayerData.GetManSpriteName();
      man->color.a = 0;
      lantern::tween::Fade(man, 1, kPortraitFadeSec);
    }
    listening_ = UIManager::EventUpdateMan.Add(this, [this] { RefreshStatu(); });
  }
  Refresh(objname, items);
}

void PanelGiveItem::DestroyRows() {
  for (auto& row : listInstants)
    if (G_GiftFood* r = row.get()) lantern::Destroy(r->gameObject());
  listInstants.clear();
}

void PanelGiveItem::Refresh(const std::string& objname, const std::vector<int>& items) {
  // Rows of the other list are not reused: each template is its own look.
  if (rowsTemplate_ != objname) DestroyRows();
  rowsTemplate_ = objname;
  lantern::Object* content = transContent.get();
  // Adds the rows still lacking and removes none: going from five items to three keeps five rows,
  // and the last two get id 0 below.
  while (content && listInstants.size() < items.size()) {
    auto doc = UIPrefeb::LoadResourcesPrefeb(objname);
    lantern::Object* o = doc ? lantern::Instantiate(*doc, content) : nullptr;
    G_GiftFood* row = o ? o->GetComponent<G_GiftFood>() : nullptr;
    if (!row) {
      lantern::Log::Error("The template " + objname + " has no G_GiftFood");
      if (o) lantern::Destroy(o);
      // Rows made before the failure are still filled and shown.
      break;
    }
    listInstants.emplace_back(row);
  }
  for (size_t i = 0; i < listInstants.size(); ++i) {
    G_GiftFood* row = listInstants[i].get();
    if (!row) continue;
    const int id = i < items.size() ? items[i] : 0;
    // Rows are named after their item, so a script can tap one by path.
    if (id > 0) row->gameObject()->SetName(objname + "_" + std::to_string(id));
    row->SetData(id);
  }
  // Shown rows stack from the top.
  int shown = 0;
  for (auto& ref : listInstants) {
    G_GiftFood* row = ref.get();
    // Hidden rows take no place, so the stack has no gaps.
    if (!row || !row->gameObject()->activeSelf()) continue;
    lantern::Object* o = row->gameObject();
    // Anchored and pivoted at the top centre, so that y = 0 is the content's top edge and rows run
    // downwards. With a rowHeight of 100, the third shown row sits at -200 and three rows make the
    // content 300 high.
    o->rect.anchorMin = o->rect.anchorMax = {0.5f, 1};
    o->rect.pivot = {0.5f, 1};
    o->transform.localPosition = {0, -float(shown) * rowHeight, 0};
    ++shown;
  }
  if (content) content->rect.sizeDelta.y = float(shown) * rowHeight;
  // Goes by the rows shown, not the ids given, so the text also appears when the rows have all
  // hidden themselves.
  if (lantern::Object* nothing = objNothing.get()) nothing->SetActive(shown == 0);
  RefreshStatu();
}

// Takes the first row whose LoveMax is above love, so LoveMax must rise with the key. The
// comparison is strict: if row 0 ends at 100 and row 1 at 250, a love of 100 already belongs to
// row 1. Beyond rows 0 to 7 it falls back to row 8, which may be null.
const SheetDefine::LoveLevelData* PanelGiveItem::GetLoveData(int love) {
  for (int key = 0; key <= 7; ++key) {
    const auto* row = Game::sheetLoveLv.Get(key);
    if (row && row->LoveMax > love) return row;
  }
  return Game::sheetLoveLv.Get(8);
}

void PanelGiveItem::RefreshStatu() {
  const ManData& man = SystemData::ManData;
  // Without a level row the bar and titles keep what they showed before; hunger and tiredness are
  // still updated.
  if (const auto* level = GetLoveData(man.Love)) {
    if (lantern::Slider* s = sliderLove.get()) {
      // The maximum is set before the value, so the value meets the new range, and it is at least
      // 1 to keep that range from being empty.
      s->maxValue = float(std::max(1, level->LoveMax));
      s->SetValueWithoutNotify(float(man.Love));
    }
    const std::string title = Localization::GetString(level->NameID);
    SetText(textTitle, title);
    SetText(textLoveTitle, title);
    SetText(textLove, Localization::Format("{0} / {1}", {man.Love, level->LoveMax}));
  }
  // Hungry is measured out of 200, so 150 reads 75%. The cast keeps the division from dropping the
  // fraction.
  SetText(textHungry, Localization::Format("{0:N0}%", {double(man.Hungry) / 200 * 100}));
  SetText(textTired, Localization::Format("{0:N0}%", {double(man.Tired) / 100 * 100}));
}

// The first visible row, or null when the list is empty or the panel is closed, since
// activeInHierarchy counts the parents too.
lantern::Object* PanelGiveItem::GetFoodPos() const {
  for (const auto& ref : listInstants)
    if (G_GiftFood* row = ref.get(); row && row->gameObject()->activeInHierarchy()) return row->gameObject();
  return nullptr;
}

void PanelGiveItem::OnClickClose() {
  gameObject()->SetActive(false);
  DestroyRows();
  // Cleared along with the rows, so the name does not stand for rows that are gone; the next
  // opening builds them anew.
  rowsTemplate_.clear();
  if (lantern::Object* o = objGiftTitle.get()) o->SetActive(false);
  if (lantern::Object* o = objFoodTitle.get()) o->SetActive(false);
}

void PanelGiveItem::OnDisable() {
  // Matches the Add that Open makes when it shows the panel.
  UIManager::EventUpdateMan.Remove(listening_);
}
