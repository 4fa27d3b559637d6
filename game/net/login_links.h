// What login and the account screens use of the request catalogue, the reply
// records, the device data, and the popups, gathered in one
// place: each entry forwards to its owner's call, or stands in for it until
// that owner's part is built, so switching over touches only this file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/net/packet.h"
#include "game/net/packet_define.h"

namespace LoginLinks {

// ---- requests ("init_login", "init_profile", "transacc", "setpassword", "setsuicide")
PacketA Login(Packet::Callback cb);
PacketA CreateNew(std::string_view playername, Packet::Callback cb);
PacketA GetBackAccount(std::string_view link_code, std::string_view password, Packet::Callback cb);
PacketA SetPassword(std::string_view password, Packet::Callback cb);
PacketA DelAccount(Packet::Callback cb);

// ---- the login reply (link_code -1: none, also when the key is missing)
PacketDefine::LoginData ParseLogin(const std::string& body);

// ---- device data
int LinkCode();  // -1: none
// Stores the link code when there is none yet or it changed.
void SaveLinkCode(int linkcode);
// Keeps the transfer password in the protected store.
void SavePassword(const std::string& password);
void ClearPlayerPrefs();
void SaveLanguage(const std::string& language);

// ---- popups: the popup manager's name input and two-field input by
// default; tests put doubles here and ResetPopups puts the defaults back.
using InputNameFn = std::function<void(int titlepkey, bool isgirl, std::function<void(std::string)>)>;
using InputTwoFn = std::function<void(int titlepkey, const std::vector<int>& valuetitlepkey,
                                      std::function<void(std::string, std::string)>, const std::string& srcvalue)>;
extern InputNameFn PopInputName;
extern InputTwoFn PopInputTwo;
void ResetPopups();

}  // namespace LoginLinks
