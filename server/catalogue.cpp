/*
 * Holds the fixed table that pairs each control word of the protocol with the gateway it is posted
 * to, and two ways to read it. Catalogue hands out the whole table in its written order, while
 * FindCtrl looks up one word. The table is built at compile time and never changes, so both may be
 * called at any time, from any thread.
 */
#include "server/catalogue.h"

#include <array>

namespace lantern::server {

namespace {

// The size must match the rows: one row too many fails to compile, one too few leaves an entry
// with empty strings that FindCtrl would match for an empty word. In most rows the two words are
// equal, but "init_login", "init_profile" and "uscr_energy" go to gateways with other names.
constexpr std::array<CatalogueEntry, 53> kEntries{{
    // account and login
    {"init_login", "login"},
    {"init_profile", "createprofile"},
    {"setmanname", "setmanname"},
    {"setpassword", "setpassword"},
    {"setsuicide", "setsuicide"},
    {"cancelsuicide", "cancelsuicide"},
    {"transacc", "transacc"},
    {"chkitems", "chkitems"},
    {"getstagestatus", "getstagestatus"},
    {"pass_stage", "pass_stage"},
    // house, man and actions
    {"houselvup", "houselvup"},
    {"gethouseitem", "gethouseitem"},
    {"gethouseitemlefttime", "gethouseitemlefttime"},
    {"gettrainlist", "gettrainlist"},
    {"gotraining", "gotraining"},
    {"finishtraining", "finishtraining"},
    {"payfinishtraining", "payfinishtraining"},
    {"npcgivetrain", "npcgivetrain"},
    {"confirmtrain", "confirmtrain"},
    {"gettiredstatus", "gettiredstatus"},
    {"startrest", "startrest"},
    {"stoprest", "stoprest"},
    {"checkmanstatus", "checkmanstatus"},
    {"rezman", "rezman"},
    // cats and trash
    {"checkcatitems", "checkcatitems"},
    {"getcatitems", "getcatitems"},
    {"paycatlevelup", "paycatlevelup"},
    {"rejectcatlevelup", "rejectcatlevelup"},
    {"feedcat", "feedcat"},
    {"gettrash", "gettrash"},
    {"gettrashstatus", "gettrashstatus"},
    // economy
    {"getmakelist", "getmakelist"},
    {"checkmake", "checkmake"},
    {"startmake", "startmake"},
    {"finishmake", "finishmake"},
    {"gogacha", "gogacha"},
    {"gogacha11", "gogacha11"},
    {"givegift", "givegift"},
    {"feedfood", "feedfood"},
    {"getsixhourgift", "getsixhourgift"},
    {"payforsixhourgift", "payforsixhourgift"},
    {"chkwork", "chkwork"},
    {"getwork", "getwork"},
    {"denywork", "denywork"},
    {"finishwork", "finishwork"},
    {"getstoreitems", "getstoreitems"},
    {"buymaterial", "buymaterial"},
    {"uscr_energy", "useshopcoinrechargeenergy"},
    {"useenergyticket", "useenergyticket"},
    {"getpack", "getpack"},
    {"buypack", "buypack"},
    // wardrobe
    {"getclothes", "getclothes"},
    {"wearclothes", "wearclothes"},
}};

}  // namespace

std::span<const CatalogueEntry> Catalogue() {
  return kEntries;
}

// Compares control words exactly, case included, and never gateways: "init_login" is found,
// "login" gives nullptr. The pointer leads into the static table, so it stays valid and must not
// be freed.
const CatalogueEntry* FindCtrl(std::string_view ctrl) {
  for (const auto& e : kEntries) {
    if (e.ctrl == ctrl) return &e;
  }
  return nullptr;
}

}  // namespace lantern::server
