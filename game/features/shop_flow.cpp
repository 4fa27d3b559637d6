/*
 * Passes tips, loading holds and requests to the popup manager; without one, tips and holds do
 * nothing and Send returns false.
 */
#include "game/features/shop_flow.h"

#include "game/base/localization.h"
#include "game/net/post_http.h"
#include "game/ui/ui_popup_mgr.h"

namespace ShopFlow {

std::string Text(int key) {
  return Localization::GetString(key);
}

void Tip(const std::string& text) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(text);
}

void TipByID(int key) {
  if (auto* p = UIPopupMgr::instance) p->PopTipByID(key);
}

void Hold(bool on) {
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(on);
}

bool Send(PacketA packet) {
  UIPopupMgr* runner = UIPopupMgr::instance;
  if (!runner) {
    lantern::Log::Warning("No popup manager to send " + packet.gateway + " from");
    return false;
  }
  Hold(true);
  // Built before the packet is moved away in the next call, which may leave its gateway empty.
  std::string name = "PostHttp " + packet.gateway;
  runner->StartSequence(Game::PostHttp(std::move(packet)), std::move(name));
  return true;
}

}  // namespace ShopFlow
