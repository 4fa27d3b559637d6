// The recipe panel of the pot: one entry per recipe of the sheet (G_Recipe,
// copied from the panel's entry template), locked until the server lists it;
// the level bar; the detail of the selected recipe with its three material
// slots, time, energy and coin costs and the start button; and the show of
// the materials flying into the pot when a brew starts.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace SheetDefine {
struct AlchemyData;
}
class G_Item;

class G_Recipe : public lantern::Component {
 public:
  int ItemID = 0;
  lantern::Ref<lantern::Image> Icon;
  lantern::Ref<lantern::Text> Name;
  lantern::Ref<lantern::Object> MaskObj;
  lantern::Ref<lantern::Text> Count;
  lantern::Ref<lantern::Text> Unlock;
  lantern::Ref<lantern::Button> btn;
  int Quantity = 0;
  std::function<void(int)> ClickFunc;

  void SetRecipeID(int itemid, int quantity);
  // Unlocks the entry (never locked again) and moves it to `index` among its siblings.
  void SetEnable(std::function<void(int)> callback, int index);
  void Refresh();
  void OnClickRecipe();
  bool Enabled() const { return enabled_; }

 private:
  bool enabled_ = false;
};

class PanelAlchemy : public lantern::Component {
 public:
  lantern::Ref<lantern::Object> RecipeObj;
  std::vector<lantern::Ref<G_Item>> Items;
  lantern::Ref<lantern::Text> Lv;
  lantern::Ref<lantern::Slider> LvBar;
  lantern::Ref<lantern::Text> ExpPercent;
  lantern::Ref<lantern::Image> Icon;
  lantern::Ref<lantern::Text> Title, Src, Time, Energy, Coin;
  lantern::Ref<lantern::Button> BtnAccept;
  lantern::Ref<lantern::Image> ImgBtnAccept;
  lantern::Ref<lantern::Text> TextBtnAccept;
  lantern::Ref<lantern::Image> ImageBg;
  lantern::Ref<lantern::Object> tranBase, tranShowBase;
  lantern::Ref<lantern::ScrollRect> scrollAlchemy;
  std::map<int, G_Recipe*> Recipes;
  int NowID = 2010010;

  void Init();
  void SetEnable(const std::vector<int>& ids, std::function<void(int)> callback);
  void SetDisable();
  void RefreshLv();
  void RefreshDetial(int id);
  void CheckCanStart(const SheetDefine::AlchemyData& data);
  void CreateList();
  void SetRecipeEnable(int id, std::function<void(int)> callback, int siblingindex);
  void OnClickStartAlchemy();
  void OnClickClose() { SetDisable(); }
  lantern::Task StartAlchemyShow();
  // Where the tutorial points: the first shown entry's canvas position.
  std::optional<lantern::Vec2> GetRecipePos() const;
  void PlayIntoSound();

  void OnEnable() override;

  // The colour of the start button's label while it can be used.
  static constexpr lantern::Color AcceptTextColor{0.9803f, 0.9216f, 0.8588f, 1};

 private:
  bool built_ = false;
};
