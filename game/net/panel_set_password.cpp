/*
 * Compares the two typed passwords, sends the password if they match and logs whether the server
 * accepted it.
 */
#include "game/net/panel_set_password.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/system_data.h"
#include "game/net/flow_hooks.h"

LANTERN_TYPE(PanelSetPassword) {
  t.Field("ID", &PanelSetPassword::ID);
  t.Field("Password", &PanelSetPassword::Password);
  t.Field("CheckPassword", &PanelSetPassword::CheckPassword);
  t.Field("Tip", &PanelSetPassword::Tip);
  t.Method("SendSetPassword", &PanelSetPassword::SendSetPassword);
}

void PanelSetPassword::OnEnable() {
  if (ID) ID->text = std::to_string(SystemData::Link_Code);
}

void PanelSetPassword::SendSetPassword() {
  std::string pw = Password ? Password->text() : "";
  std::string again = CheckPassword ? CheckPassword->text() : "";
  if (pw != again) {
    if (Tip) Tip->text = "not same";
    return;
  }
  // Clears the "not same" left by an earlier try before anything is sent.
  if (Tip) Tip->text.clear();
  if (!FlowHooks::FlowExists()) return;
  // The reply may arrive after the form is gone, so the callback holds a Ref and does nothing once
  // it is empty.
  FlowHooks::Send(Packet::SetPassword(pw, [ref = lantern::Ref<PanelSetPassword>(this)](const std::string& b) {
    if (auto* p = ref.get()) p->ReceiveSetPassword(b);
  }));
}

void PanelSetPassword::ReceiveSetPassword(const std::string& body) {
  bool ok = PacketDefine::ParseBaseMsg(body).ok();
  lantern::Log::Info(std::string("Receive SetPassword") + (ok ? "設定成功" : "設定失敗"));
}
