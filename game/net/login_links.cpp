/*
 * Gives login and the account screens one set of free functions over the packet builders, the
 * login decoder, the device data and the popups. Nearly everything is a plain forward that keeps
 * no state; the exceptions are the two popup variables, which callers invoke as functions and
 * which can be reassigned while the program runs.
 */
#include "game/net/login_links.h"

#include "game/shell/system_data.h"
#include "game/ui/ui_popup_mgr.h"

namespace LoginLinks {

PacketA Login(Packet::Callback cb) { return Packet::Login(std::move(cb)); }
PacketA CreateNew(std::string_view playername, Packet::Callback cb) {
  return Packet::CreateNew(playername, std::move(cb));
}
PacketA GetBackAccount(std::string_view link_code, std::string_view pw, Packet::Callback cb) {
  return Packet::GetBackAccount(link_code, pw, std::move(cb));
}
PacketA SetPassword(std::string_view pw, Packet::Callback cb) { return Packet::SetPassword(pw, std::move(cb)); }
PacketA DelAccount(Packet::Callback cb) { return Packet::DelAccount(std::move(cb)); }

namespace {
void ManagerInputName(int titlepkey, bool isgirl, std::function<void(std::string)> cb) {
  // With no popup manager the call does nothing, and cb is dropped without being called.
  if (auto* p = UIPopupMgr::instance) p->PopInputName(titlepkey, isgirl, std::move(cb));
}
void ManagerInputTwo(int titlepkey, const std::vector<int>& keys, std::function<void(std::string, std::string)> cb,
                     const std::string& src) {
  if (auto* p = UIPopupMgr::instance) p->PopInputTwo(titlepkey, keys, std::move(cb), src);
}
}  // namespace

InputNameFn PopInputName = ManagerInputName;
InputTwoFn PopInputTwo = ManagerInputTwo;

// Undoes any replacement of the two popup variables; both must be listed here, or a double would
// outlive its test.
void ResetPopups() {
  PopInputName = ManagerInputName;
  PopInputTwo = ManagerInputTwo;
}

PacketDefine::LoginData ParseLogin(const std::string& body) { return PacketDefine::ParseLoginData(body); }

int LinkCode() { return SystemData::Link_Code; }
void SaveLinkCode(int linkcode) { SystemData::SaveLinkCode(linkcode); }
void SavePassword(const std::string& pw) { SystemData::SavePassword(pw); }
void ClearPlayerPrefs() { SystemData::ClearPlayerPrefs(); }
void SaveLanguage(const std::string& language) {
  // Needs a live SystemData instance, unlike the static calls above; without one the language is
  // not stored.
  if (auto* d = SystemData::instance) d->SaveLanguage(language);
}

}  // namespace LoginLinks
