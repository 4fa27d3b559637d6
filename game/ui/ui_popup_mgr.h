// The popup manager: the counted loading cover and every popup over any
// scene (tips, confirmations, inputs, received items, gifts).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/json/value.h"
#include "engine/scene/object.h"
#include "game/ui/check_box_info.h"
#include "game/ui/popup_contracts.h"

class PanelLoading;

class UIPopupMgr : public lantern::Component {
 public:
  static inline UIPopupMgr* instance = nullptr;
  lantern::Ref<PanelLoading> Loading;
  lantern::Ref<lantern::Object> objTip;
  int LoadingPage = 0;
  // The most recent tip's text and close callback (for scripts and tests
  // that answer a tip without its panel).
  std::string lastTip;
  std::function<void()> lastTipCallback;

  void Awake() override;
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // One hold more (true) or less (false); the cover is shown exactly while
  // holds remain. Going below zero is logged and clamped.
  void ActiveLoading(bool isactive);
  bool LoadingShown() const { return LoadingPage > 0; }
  void SetLoadingText(const std::string& str);

  // Raises the cover and copies the template under this manager; the popup
  // lowers the cover when it is shown. Null (cover lowered again) when the
  // template cannot be loaded.
  lantern::Object* CreateUIObjAtMe(const std::string& filename);
  // The same under any parent (the UI root uses it).
  lantern::Object* CreateUIObjAt(lantern::Object* parent, const std::string& filename);

  void PopTip(const std::string& str, std::function<void()> callback = {});
  void PopTipByID(int id, std::function<void()> callback = {});
  void PopCheck(CheckBoxInfo info);
  void PopCheckByID(int id, CheckBoxInfo info);
  void PopInputName(int titlepkey, bool isgirl, std::function<void(std::string)> callback);
  void PopInputOne(int titlepkey, std::function<void(std::string)> callback);
  void PopInputTwo(int title, const std::vector<int>& titlepkey,
                   std::function<void(std::string, std::string)> callback, const std::string& srcvalue,
                   const InputTwoOptions& options = {});
  void PopItem(const std::vector<int>& ids, const std::vector<int>& counts);
  void PopTotalItem(const std::vector<ItemTotal>& totalitem);
  void PopGift(const PacketDefine::Gift& data);
  void PopDailyGift();
  void PopBuyEnegry();

 private:
  void ShowCover();
};
