/*
 * Pops one tip at start, then checks the popup manager's tip reference on each update and logs
 * once when it is empty.
 */
#include "game/ui/debug_tip_opener.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(DebugTipOpener) {
  t.Field("text", &DebugTipOpener::text);
  t.Field("holdCover", &DebugTipOpener::holdCover);
}

void DebugTipOpener::Start() {
  UIPopupMgr* mgr = UIPopupMgr::instance;
  if (!mgr) return;
  mgr->PopTip(text, [] { lantern::Log::Info("Tip closing"); });
  // Unless a tip exists here, Update stays silent.
  opened_ = mgr->objTip.get() != nullptr;
  if (holdCover) mgr->ActiveLoading(true);
}

void DebugTipOpener::Update() {
  if (!opened_ || reported_ || !UIPopupMgr::instance || UIPopupMgr::instance->objTip) return;
  reported_ = true;
  lantern::Log::Info("Tip gone");
}
