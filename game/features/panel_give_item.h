// The give list: the foods (opened by the tap panel's Eat) or the gifts
// (its Gift) the player holds, with the man's portrait and his love level,
// fullness and stamina. A row's send button gives its item through SysGift.
// The panel lives in the house scene and closes by hiding.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/base/sheets/sheet_define.h"

// One row of the give list ("G_Food" or "G_Gift" template).
class G_GiftFood : public lantern::Component {
 public:
  int ItemID = 0;
  lantern::Ref<lantern::Image> imgIcon, imgBg;
  lantern::Ref<lantern::Text> textInBagNum, textName, textSrc;

  void SetData(int id);
  // Shows the row for a held item other than cat food, else hides it.
  void Refresh();
  void OnClickSendGive();

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t listening_ = 0;
  int srcSize_ = 0;  // the description's template size
};

class PanelGiveItem : public lantern::Component {
 public:
  lantern::Ref<lantern::Object> transContent;  // the rows' parent
  lantern::Ref<lantern::Object> objGiftTitle, objFoodTitle, objNothing;
  lantern::Ref<lantern::Text> textNothing;
  lantern::Ref<lantern::Image> imgMan, imgTitle;
  lantern::Ref<lantern::Text> textTitle, textLoveTitle, textLove, textHungry, textTired;
  lantern::Ref<lantern::Slider> sliderLove;
  float rowHeight = 180;
  std::vector<lantern::Ref<G_GiftFood>> listInstants;

  void OpenByEat();
  void OpenByGift();
  // Rows from template `objname` for `items` (rows beyond them hidden).
  void Refresh(const std::string& objname, const std::vector<int>& items);
  void RefreshStatu();
  // The love level of `love`: the first of levels 0..7 whose LoveMax is
  // above it, else level 8; none without a love level sheet.
  static const SheetDefine::LoveLevelData* GetLoveData(int love);
  // The first shown row (for the tutorial's pointer), or none.
  lantern::Object* GetFoodPos() const;
  void OnClickClose();

  void OnDisable() override;

 private:
  void Open(lantern::Object* heading, lantern::Object* other, const std::string& objname,
            const std::vector<int>& items, int nothing_key);
  void DestroyRows();
  std::string rowsTemplate_;
  uint64_t listening_ = 0;
};
