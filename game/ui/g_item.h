// The small view of one item (icon, name, counts) placed in many lists. It
// refreshes on every EventUpdateItem while it is enabled.
#pragma once

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class G_Item : public lantern::Component {
 public:
  int ItemID = 0, NeedNum = 0, GetNum = 0;
  lantern::Ref<lantern::Image> imgIcon;
  lantern::Ref<lantern::Text> TextNum, TextInBagNum, Name;

  void SetItem(int id, int need, int get);
  void Refresh();
  void HideIcon();
  lantern::Image* GetImage() const { return imgIcon.get(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t listening_ = 0;  // the item listener while shown
};
