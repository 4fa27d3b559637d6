// The reply codes of the game server. "200" is success; the client shows every
// other code in a developer tip, so each failure kind has its own code. A
// refused request changes nothing: rules check every field and every cost
// before they write.
#pragma once

#include <string_view>

namespace lantern::server::code {

inline constexpr std::string_view kOk = "200";
inline constexpr std::string_view kBadForm = "400";          // malformed form, missing or bad field
inline constexpr std::string_view kBadCert = "401";          // wrong or missing cert_code
inline constexpr std::string_view kWrongPassword = "403";    // transfer: wrong password or none set
inline constexpr std::string_view kNoProfile = "404";        // no profile for this device / unknown link code
inline constexpr std::string_view kUnknownCtrl = "405";      // control word not in the catalogue
inline constexpr std::string_view kCtrlMismatch = "406";     // control word posted to another gateway
inline constexpr std::string_view kWrongState = "409";       // profile exists, stage not unlocked, ...
inline constexpr std::string_view kLimitReached = "410";     // a daily or total limit is used up
inline constexpr std::string_view kBadUdid = "411";          // missing or unusable udid
inline constexpr std::string_view kTooLarge = "413";         // form larger than the limit
inline constexpr std::string_view kNotUtf8 = "415";          // form text is not UTF-8
inline constexpr std::string_view kCoinsShort = "420";       // not enough coins
inline constexpr std::string_view kCashShort = "421";        // not enough Cash
inline constexpr std::string_view kNotEnoughItems = "422";   // the player lacks the items asked for
inline constexpr std::string_view kEnergyShort = "423";      // not enough energy
inline constexpr std::string_view kTooManyAttempts = "429";  // transfer refused after repeated failures
inline constexpr std::string_view kInternal = "500";         // the store failed; nothing was changed
inline constexpr std::string_view kNotImplemented = "501";   // control word known, rules not built yet

// The codes the client tells apart, each for its one request.
inline constexpr std::string_view kFreeDrawUsed = "601";       // gogacha: today's free draw is used
inline constexpr std::string_view kFreeDrawFirst = "602";      // gogacha: the free draw must come first
inline constexpr std::string_view kTenDrawsCashShort = "603";  // gogacha11: not enough Cash
inline constexpr std::string_view kCannotEatMore = "697";      // feedfood: the man is full
inline constexpr std::string_view kNoHarvest = "706";          // gethouseitem: nothing to harvest

}  // namespace lantern::server::code
