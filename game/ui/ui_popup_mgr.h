// The popup manager: the counted loading cover and every popup over any scene.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/object.h"
#include "game/ui/check_box_info.h"

class UIPopupMgr : public lantern::Component {
 public:
  static inline UIPopupMgr* instance = nullptr;
  int LoadingPage = 0;
  std::string loadingText;
  lantern::Ref<lantern::Object> objTip;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  void ActiveLoading(bool isactive);
  bool LoadingShown() const { return LoadingPage > 0; }
  void SetLoadingText(const std::string& str);
  void PopTip(const std::string& str, std::function<void()> callback = {});
  void PopTipByID(int id, std::function<void()> callback = {});
  void PopCheck(CheckBoxInfo info);
  void PopCheckByID(int id, CheckBoxInfo info);
  void PopDailyGift();

  // Last tip shown and its close action (kept until the tip panel exists).
  std::string lastTip;
  std::function<void()> lastTipCallback;
  CheckBoxInfo lastCheck;
};
