/*
 * Handles the settings screen: music and sound switches, the transfer password, account deletion,
 * language and the profiles. The switches act at once on SysMusic and then redraw their selectors.
 * Password and deletion go the longer way: a popup collects the input or consent, a Send method
 * posts the packet, and the matching Receive method reads the reply and shows a tip. Callbacks
 * that outlive a click hold a Ref to the panel, which may be gone by then.
 */
#include "game/net/panel_setting.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "game/audio/sys_music.h"
#include "game/base/define.h"
#include "game/base/localization.h"
#include "game/base/system_data.h"
#include "game/net/flow_hooks.h"
#include "game/net/login_popups.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup.h"
#include "game/ui/ui_popup_mgr.h"

LANTERN_TYPE(PanelSetting) {
  t.Field("singleChoiceMusic", &PanelSetting::singleChoiceMusic);
  t.Field("singleChoiceSound", &PanelSetting::singleChoiceSound);
  t.Method("OnClickOpen", &PanelSetting::OnClickOpen);
  t.Method("OnClickClose", &PanelSetting::OnClickClose);
  t.Method("SetMusic", &PanelSetting::SetMusic);
  t.Method("SetSound", &PanelSetting::SetSound);
  t.Method("OnClickSetPassword", &PanelSetting::OnClickSetPassword);
  t.Method("OnClickDelAccount", &PanelSetting::OnClickDelAccount);
  t.Method("OnClickEng", &PanelSetting::OnClickEng);
  t.Method("OnClickCht", &PanelSetting::OnClickCht);
  t.Method("OnClickChs", &PanelSetting::OnClickChs);
  t.Method("OnClickIntro", &PanelSetting::OnClickIntro);
}

namespace {
// Without a popup manager nothing is shown and `cb` is dropped, so a follow-up step given here
// depends on the tip.
void Tip(const std::string& text, std::function<void()> cb = {}) {
  if (auto* p = UIPopupMgr::instance) p->PopTip(text, std::move(cb));
}
}  // namespace

// Choice 0 means audible and choice 1 muted, the reverse of the `active` flag that SetMusic and
// SetSound take.
void PanelSetting::ShowChoice(CtrlSingleChoice* selector, bool muted) {
  if (selector) selector->OnClickSelectById(muted ? 1 : 0);
}

void PanelSetting::OnEnable() {
  // Reads the state afresh at each opening; with no SysMusic the selectors stay as they are.
  if (auto* m = SysMusic::instance) {
    ShowChoice(singleChoiceMusic.get(), m->IsMusicMute());
    ShowChoice(singleChoiceSound.get(), m->IsSoundMute());
  }
}

void PanelSetting::SetMusic(bool active) {
  // `active` is inverted twice, for the mute flag and for the selector: SetMusic(true) unmutes and
  // selects choice 0.
  if (auto* m = SysMusic::instance) m->SetMusicMute(!active);
  ShowChoice(singleChoiceMusic.get(), !active);
}

void PanelSetting::SetSound(bool active) {
  if (auto* m = SysMusic::instance) m->SetSoundMute(!active);
  ShowChoice(singleChoiceSound.get(), !active);
}

void PanelSetting::OnClickSetPassword() {
  // The popup is reached through a settable hook; unset, the click does nothing.
  if (!LoginPopups::PopInputTwo) return;
  int code = SystemData::Link_Code;
  LoginPopups::PopInputTwo(
      9001270, {9001240, 9001250, 9001260},
      [ref = lantern::Ref<PanelSetting>(this)](std::string pw, std::string again) {
        if (auto* p = ref.get()) p->SendSetPassword(pw, again);
      },
      code == -1 ? "" : std::to_string(code),
      // A repeat that differs keeps what was typed, so only the repeat needs
      // typing again.
      InputTwoOptions{
          .masked_1 = true, .masked_2 = true, .check = [](const std::string& pw, const std::string& again) {
            // Returning false refuses the input, so the callback above gets only a matching pair.
            if (pw == again) return true;
            Tip(Localization::GetString(9001262));
            return false;
          }});
}

void PanelSetting::SendSetPassword(const std::string& password, const std::string& again) {
  // Tests the pair once more, so a caller that does not come through the popup's check is held to
  // the same rule.
  if (password != again) {
    Tip(Localization::GetString(9001262));
    return;
  }
  // Kept until the reply, as ReceiveSetPassword gets only the server's answer and needs the
  // password to save it.
  Password = password;
  FlowHooks::Send(
      Packet::SetPassword(password, [ref = lantern::Ref<PanelSetting>(this)](const std::string& b) {
        if (auto* p = ref.get()) p->ReceiveSetPassword(b);
      }));
}

void PanelSetting::ReceiveSetPassword(const std::string& body) {
  lantern::Log::Info("Receive SetPassword");
  PacketDefine::BaseMsg m = PacketDefine::ParseBaseMsg(body);
  if (m.ok()) {
    // The link code is what the other device needs with the password.
    int code = SystemData::Link_Code;
    Tip(Localization::Format(Localization::GetString(9001263),
                             {code == -1 ? std::string() : std::to_string(code)}));
    // Stored only once the server has accepted it, so a refused password never replaces the saved
    // one.
    SystemData::SavePassword(Password);
  } else {
    Tip(Localization::Format(Localization::GetString(9001264), {m.error_code}));
  }
  // Cleared on success and failure alike; the member is needed only between sending and reply.
  Password.clear();
}

void PanelSetting::OnClickDelAccount() {
  auto* p = UIPopupMgr::instance;
  if (!p) return;
  CheckBoxInfo info;
  info.title = 9001600;
  info.src = Localization::GetString(9001601);
  info.yesstrid = 9001606;
  info.nostrid = 9000610;
  // Only a yes sends the request; a no, or a panel gone meanwhile, changes nothing.
  info.callback = [ref = lantern::Ref<PanelSetting>(this)](bool yes) {
    if (auto* s = ref.get(); s && yes) s->SendDelAccount();
  };
  p->PopCheck(std::move(info));
}

void PanelSetting::SendDelAccount() {
  FlowHooks::Send(Packet::DelAccount([ref = lantern::Ref<PanelSetting>(this)](const std::string& b) {
    if (auto* p = ref.get()) p->ReceiveDelAccount(b);
  }));
}

void PanelSetting::ReceiveDelAccount(const std::string& body) {
  lantern::Log::Info("Receive DelAccount");
  PacketDefine::DelAccount m = PacketDefine::ParseDelAccount(body);
  // A refused deletion, or no popup manager to tell of it, ends here with the player still logged
  // in.
  if (!m.ok() || !UIPopupMgr::instance) return;
  // The reply's time left is the one that belongs to this request; the
  // profile's deletion time is not known until the next login.
  auto when = lantern::Clock::Get().Now() + std::chrono::duration_cast<lantern::WallTime::duration>(
                                                std::chrono::duration<double>(m.died_left_time));
  // The time left is in seconds and is added to the present clock: 86400 gives this time tomorrow.
  // The return to login is the tip's callback, so the player can read the date first.
  Tip(Localization::Format(Localization::GetString(9001602), {FormatDateTime(when)}), [] {
    if (FlowHooks::BackToLogin) FlowHooks::BackToLogin();
  });
}

namespace {
// The chosen language is stored and every label on screen re-reads its
// text at once: a player who picks a language must not have to reopen
// screens to read it.
void SaveLanguage(const std::string& language) {
  // Without SystemData the language is not stored, and the labels are not told to update either.
  auto* d = SystemData::instance;
  if (!d) return;
  // Must come before the event, whose listeners read their texts again and should find the new
  // language.
  d->SaveLanguage(language);
  UIManager::EventUpdateLocalization.Invoke();
}
}  // namespace

void PanelSetting::OnClickEng() {
  SaveLanguage(Define::Language::Eng);
}
void PanelSetting::OnClickCht() {
  SaveLanguage(Define::Language::Cht);
}
void PanelSetting::OnClickChs() {
  SaveLanguage(Define::Language::Chs);
}

void PanelSetting::OnClickIntro() {
  lantern::Object* intro = nullptr;
  if (auto* ui = UIManager::instance) intro = ui->CreateUIObjAtMe("Panel_Intro");
  // The profiles take the settings' place, and closing them brings the
  // settings back (unless the house has gone meanwhile).
  if (auto* popup = intro ? intro->GetComponent<UIPopup>() : nullptr)
    popup->onClose = [self = lantern::Ref<lantern::Object>(gameObject())] {
      // The Ref is empty if the settings object was destroyed while the profiles were open; then
      // there is nothing to bring back.
      if (auto* o = self.get()) o->SetActive(true);
    };
  // Hidden rather than destroyed, so that the same object can be activated again, which runs
  // OnEnable and refreshes the switches.
  gameObject()->SetActive(false);
}
