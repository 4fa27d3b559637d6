#include "game/net/login_links.h"

#include "engine/json/value.h"
#include "game/shell/local_store.h"

namespace LoginLinks {

namespace {
// The transfer password stays in memory until the protected store serves it.
std::string password;
}  // namespace

PacketA Login(Packet::Callback cb) {
  PacketA p = Packet::CreatePacket("init_login", "login", std::move(cb));
  p.AddField("initial", "0");
  return p;
}

PacketA CreateNew(std::string_view playername, Packet::Callback cb) {
  PacketA p = Packet::CreatePacket("init_profile", "createprofile", std::move(cb));
  p.AddField("playername", std::string(playername));
  p.AddField("manname", "Hold");
  return p;
}

PacketA GetBackAccount(std::string_view link_code, std::string_view pw, Packet::Callback cb) {
  PacketA p = Packet::CreatePacket("transacc", "transacc", std::move(cb));
  p.AddField("link_code", std::string(link_code));
  p.AddField("password", std::string(pw));
  return p;
}

PacketA SetPassword(std::string_view pw, Packet::Callback cb) {
  PacketA p = Packet::CreatePacket("setpassword", "setpassword", std::move(cb));
  p.AddField("password", std::string(pw));
  return p;
}

PacketA DelAccount(Packet::Callback cb) { return Packet::CreatePacket("setsuicide", "setsuicide", std::move(cb)); }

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
