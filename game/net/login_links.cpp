#include "game/net/login_links.h"

#include "engine/json/value.h"
#include "game/shell/local_store.h"
#include "game/ui/ui_popup_mgr.h"

namespace LoginLinks {

namespace {
// The transfer password stays in memory until the protected store serves it.
std::string password;
}  // namespace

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
  if (auto* p = UIPopupMgr::instance) p->PopInputName(titlepkey, isgirl, std::move(cb));
}
void ManagerInputTwo(int titlepkey, const std::vector<int>& keys, std::function<void(std::string, std::string)> cb,
                     const std::string& src) {
  if (auto* p = UIPopupMgr::instance) p->PopInputTwo(titlepkey, keys, std::move(cb), src);
}
}  // namespace

InputNameFn PopInputName = ManagerInputName;
InputTwoFn PopInputTwo = ManagerInputTwo;

void ResetPopups() {
  PopInputName = ManagerInputName;
  PopInputTwo = ManagerInputTwo;
}

LoginReply ParseLogin(const std::string& body) {
  LoginReply r;
  r.data = PacketDefine::ParseLoginData(body);
  auto parsed = lantern::json::Parse(body);
  if (parsed.ok()) {
    const lantern::json::Value& v = (*parsed.value)["link_code"];
    if (v.IsNumber()) r.link_code = int(v.AsInt());
  }
  return r;
}

int LinkCode() { return LocalStore::GetInt("LinkCode", -1); }

void SaveLinkCode(int linkcode) {
  if (LocalStore::HasKey("LinkCode") && LinkCode() == linkcode) return;
  LocalStore::SetInt("LinkCode", linkcode);
}

void SavePassword(const std::string& pw) { password = pw; }

void ClearPlayerPrefs() {
  for (const char* key : {"LinkCode", "TalkWithTime", "Tutorial", "PreStage"}) LocalStore::DeleteKey(key);
  password.clear();
}

void SaveLanguage(const std::string& language) { LocalStore::SetString("Language", language); }

}  // namespace LoginLinks
