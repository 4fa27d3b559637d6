#include "game/ui/ui_popup_mgr.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/shell/sys_main.h"

LANTERN_REGISTER(UIPopupMgr) {}

void UIPopupMgr::ActiveLoading(bool isactive) {
  LoadingPage += isactive ? 1 : -1;
  if (LoadingPage < 0) {
    lantern::Log::Warning("Loading Page < 0 數量不對");
    LoadingPage = 0;
  }
}

void UIPopupMgr::SetLoadingText(const std::string& str) { loadingText = str; }

void UIPopupMgr::PopTip(const std::string& str, std::function<void()> callback) {
  lantern::Log::Info("Tip: " + str);
  lastTip = str;
  lastTipCallback = std::move(callback);
}

void UIPopupMgr::PopTipByID(int id, std::function<void()> callback) {
  PopTip(SysMain::GetStringBypKey(id), std::move(callback));
}

void UIPopupMgr::PopCheck(CheckBoxInfo info) { lastCheck = std::move(info); }

void UIPopupMgr::PopCheckByID(int id, CheckBoxInfo info) {
  info.src = SysMain::GetStringBypKey(id);
  PopCheck(std::move(info));
}

void UIPopupMgr::PopDailyGift() { lantern::Log::Info("PopDailyGift"); }
