// The energy popup: refill energy with an energy ticket or for Cash. The
// buttons are usable only when the player holds a ticket / enough Cash; the
// server refills and the popup copies the new counts.
#pragma once

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/features/shop_flow.h"
#include "game/ui/ui_popup.h"

class PanelBuyEnegry : public UIPopup {
 public:
  lantern::Ref<lantern::Button> BtnTicket, BtnPay;
  lantern::Ref<lantern::Text> TextBtnTicket, TextBtnCount, TextBtnPay;
  lantern::Ref<lantern::Text> TextEnergy;  // energy and its cap, "37/120"
  lantern::Color colorActive{0.98f, 0.922f, 0.859f, 1};

  // Opens the popup (the info strip's energy button calls this).
  static void Open();

  void Start() override;
  void Refresh() override;
  void OnClickBuyEnegryWithETicket();
  void OnClickBuyEnegryWithCash();
  void SendUseETicket(bool isOK);
  void SendBuyWithCash(bool isOK);
  void ReceiveUseETicket(const std::string& body);
  void ReceiveBuyEnegryWithCash(const std::string& body);

 private:
  ShopFlow::InFlight buying_;
};
