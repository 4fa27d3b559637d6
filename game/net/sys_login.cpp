#include "game/net/sys_login.h"

#include <charconv>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/net/flow_hooks.h"
#include "game/net/login_popups.h"
#include "game/ui/ui_popup_mgr.h"

using lantern::Log;

LANTERN_TYPE(SysLogin) {
  t.Method("SendLogin", &SysLogin::SendLogin);
  t.Method("OpenGetBackAccount", &SysLogin::OpenGetBackAccount);
}

namespace {

void Hold(bool on) {
  if (auto* p = UIPopupMgr::instance) p->ActiveLoading(on);
}
void Tip(const std::string& text) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(text);
}
void TipByID(int id) {
  if (auto* p = UIPopupMgr::instance) p->PopTipByID(id);
}
void Send(PacketA packet) {
  FlowHooks::Send(std::move(packet));
}

// A reply handler that reaches this controller only while it lives; a reply
// that arrives after the scene is gone still gives back the sender's hold.
template <class Fn>
Packet::Callback Handler(SysLogin* self, Fn fn, bool holds) {
  return [ref = lantern::Ref<SysLogin>(self), fn, holds](const std::string& body) {
    if (SysLogin* s = ref.get()) {
      (s->*fn)(body);
    } else if (holds) {
      Hold(false);
    }
  };
}

}  // namespace

void SysLogin::Start() {
  Hold(false);
}

void SysLogin::SendLogin() {
  if (auto* p = UIPopupMgr::instance) {
    p->ActiveLoading(true);
    p->SetLoadingText("wait for login...");
  }
  Send(Packet::Login(Handler(this, &SysLogin::ReceiveLogin, true)));
}

void SysLogin::ReceiveLogin(const std::string& body) {
  Log::Info("Receive Login");
  PacketDefine::LoginData reply = PacketDefine::ParseLoginData(body);
  if (!reply.ok()) {
    // Not an answer about this device's profile: every local key stays.
    Tip("_Fail to login\nCode:" + reply.error_code);
    Hold(false);
    return;
  }
  const bool had_code = SystemData::Link_Code != -1;
  if (SystemData::Link_Code != -1 || reply.link_code != -1) SystemData::SaveLinkCode(reply.link_code);
  if (reply.available != 0) {
    if (FlowHooks::ReadyLogin) FlowHooks::ReadyLogin(reply);
  } else {
    // A device that held a link code had an account that the server no
    // longer keeps here (moved to another device, or deleted): say so first.
    SystemData::ClearPlayerPrefs();
    auto ask = [ref = lantern::Ref<SysLogin>(this)] {
      if (SysLogin* s = ref.get()) s->AskForName();
    };
    if (had_code && UIPopupMgr::instance) {
      UIPopupMgr::instance->PopTipByID(9000134, ask);
    } else {
      ask();
    }
  }
  Hold(false);
}

void SysLogin::AskForName() {
  if (!LoginPopups::PopInputName) {
    Log::Warning("No name input to create the profile with");
    return;
  }
  LoginPopups::PopInputName(9001210, true, [ref = lantern::Ref<SysLogin>(this)](std::string name) {
    if (SysLogin* s = ref.get()) s->SendCreateNew(name);
  });
}

void SysLogin::SendCreateNew(const std::string& name) {
  Hold(true);
  Send(Packet::CreateNew(name, Handler(this, &SysLogin::ReceiveCreateNew, true)));
}

void SysLogin::ReceiveCreateNew(const std::string& body) {
  Log::Info("Receive CreateNew");
  Hold(false);
  PacketDefine::BaseMsg m = PacketDefine::ParseBaseMsg(body);
  if (!m.ok() && UIPopupMgr::instance) {
    // The refusal is shown; the next login asks for a name again once the
    // player has read it.
    std::string why = m.error_msg.empty() ? m.error_code : m.error_msg;
    UIPopupMgr::instance->PopTip(Localization::Format(Localization::GetString(9001212), {why}),
                                 [ref = lantern::Ref<SysLogin>(this)] {
                                   if (SysLogin* s = ref.get()) s->SendLogin();
                                 });
    return;
  }
  SendLogin();
}

void SysLogin::OpenGetBackAccount() {
  if (!LoginPopups::PopInputTwo) return;
  LoginPopups::PopInputTwo(
      9001270, {0, 9001240, 9001250},
      [ref = lantern::Ref<SysLogin>(this)](std::string linkcode, std::string password) {
        if (SysLogin* s = ref.get()) s->SendGetBackAccount(linkcode, password);
      },
      "", InputTwoOptions{.masked_2 = true});
}

void SysLogin::SendGetBackAccount(const std::string& linkcode, const std::string& password) {
  Hold(true);
  strGetBackAccount = linkcode;
  Send(Packet::GetBackAccount(linkcode, password, Handler(this, &SysLogin::ReceiveGetBackAccount, true)));
}

void SysLogin::ReceiveGetBackAccount(const std::string& body) {
  Log::Info("Receive GetBackAccount");
  PacketDefine::BaseMsg m = PacketDefine::ParseBaseMsg(body);
  Hold(false);
  if (!m.ok()) {
    TipByID(9000132);
    return;
  }
  // The server checked the code; one that still does not read as a decimal
  // number is not stored.
  int code = 0;
  const std::string& s = strGetBackAccount;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), code);
  if (ec != std::errc() || end != s.data() + s.size()) {
    Log::Warning("Transferred link code is not a number: " + s);
    TipByID(9000132);
    return;
  }
  SystemData::SaveLinkCode(code);
  TipByID(9000131);
}
