#include "game/ui/g_item.h"

#include "engine/scene/registry.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/ui/item_icon.h"
#include "game/ui/ui_manager.h"

LANTERN_TYPE(G_Item) {
  t.Field("ItemID", &G_Item::ItemID);
  t.Field("NeedNum", &G_Item::NeedNum);
  t.Field("GetNum", &G_Item::GetNum);
  t.Field("imgIcon", &G_Item::imgIcon);
  t.Field("TextNum", &G_Item::TextNum);
  t.Field("TextInBagNum", &G_Item::TextInBagNum);
  t.Field("Name", &G_Item::Name);
}

void G_Item::SetItem(int id, int need, int get) {
  ItemID = id;
  NeedNum = need;
  GetNum = get;
  Refresh();
}

void G_Item::Refresh() {
  if (ItemID == 0) {
    gameObject()->SetActive(false);
    return;
  }
  // Before the device data exists the game is not up: nothing to show yet.
  if (!SystemData::instance) return;
  // An item never held counts as none held: a received item is shown
  // before its new total is applied, and a stage may need one never owned.
  const ::Items* entry = SystemData::PlayerData.GetItem(ItemID);
  int held = entry ? entry->Nums : 0;
  if (lantern::Text* t = TextInBagNum.get()) t->text = Localization::Format("{0}", {held});
  if (lantern::Text* t = Name.get()) t->text = Localization::GetString(ItemID);
  if (lantern::Image* img = imgIcon.get()) {
    img->color = lantern::Color::White();
    ItemIcon::Show(*img, ItemID);
  }
  if (lantern::Text* t = TextNum.get()) {
    if (NeedNum > 0)
      t->text =
          Localization::Format(held < NeedNum ? "<color=red>{0}</color>/{1}" : "{0}/{1}", {held, NeedNum});
    if (GetNum > 0) t->text = Localization::Format("x{0}", {GetNum});
  }
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void G_Item::HideIcon() {
  if (lantern::Image* img = imgIcon.get()) img->color.a = 0;
}

void G_Item::OnEnable() {
  listening_ = UIManager::EventUpdateItem.Add(this, [this] { Refresh(); });
}

void G_Item::OnDisable() {
  UIManager::EventUpdateItem.Remove(listening_);
  if (lantern::Image* img = imgIcon.get()) img->sprite.clear();
}
