/*
 * Builds the form, gateway and reply handler of each server request. CreatePacket lays down the
 * common envelope; the builders, all but three of them through Plain, append their own fields and
 * return the packet by value. Nothing is sent here: the caller passes the finished packet on for
 * posting. Identity and device values are read from SystemData while building, so they must be set
 * before a builder runs, and a packet already built does not pick up later changes.
 */
#include "game/net/packet.h"

#include "engine/device/device_info.h"
#include "engine/log/log.h"
#include "game/base/system_data.h"

using Cb = Packet::Callback;

// Searches from the front, so if a name was added twice the first value wins. A field that is
// absent and one that is present but empty both give an empty string.
std::string PacketA::Field(std::string_view name) const {
  for (auto& [k, v] : form)
    if (k == name) return v;
  return {};
}

// Every builder ends up here, directly or through Plain. The control word travels inside the form
// while the gateway stays beside it in the packet, which is why the two can differ.
PacketA Packet::CreatePacket(const std::string& ctrl, const std::string& gateway, Callback callback) {
  PacketA p;
  p.gateway = gateway;
  p.callback = std::move(callback);
  // These four come first because AddField only appends: whatever a builder adds afterwards lands
  // behind them.
  p.AddField("ctrl", ctrl);
  p.AddField("cert_code", SystemData::Cert_Code);
  p.AddField("svn", "1.5");
  p.AddField("udid", SystemData::DeviceUDID);
  // Logs the control word and gateway only; cert_code, the udid and a builder's own fields,
  // passwords among them, are left out of this line.
  lantern::Log::Info("Create packet ctrl:" + ctrl + " Gateway:" + gateway);
  return p;
}

// Shared by Login and GetBackAccount. Appends in a fixed order, so call it last, after the
// request's own fields. Country and platform are constants; the other three describe the running
// device.
void Packet::AddDeviceFields(PacketA& p) {
  p.AddField("country", "TW");
  p.AddField("platform", "A");
  p.AddField("device", SystemData::Device);
  p.AddField("device_model", lantern::device::DeviceModel());
  p.AddField("os_version", SystemData::OSVersion);
}

// ---- account and login

PacketA Packet::Login(Cb cb) {
  // One of the three requests whose control word and gateway differ, so Plain cannot build it.
  PacketA p = CreatePacket("init_login", "login", std::move(cb));
  p.AddField("initial", "0");
  AddDeviceFields(p);
  return p;
}

PacketA Packet::CreateNew(std::string_view playername, Cb cb) {
  PacketA p = CreatePacket("init_profile", "createprofile", std::move(cb));
  // The name goes in as given; URL encoding happens when the form is posted, so encoding it here
  // would encode it twice.
  p.AddField("playername", playername);
  // The man is named later, in the tutorial (SetManName).
  p.AddField("manname", "Hold");
  return p;
}

PacketA Packet::SetManName(std::string_view manname, Cb cb) {
  PacketA p = Plain("setmanname", std::move(cb));
  p.AddField("manname", manname);
  return p;
}

PacketA Packet::SetPassword(std::string_view password, Cb cb) {
  PacketA p = Plain("setpassword", std::move(cb));
  p.AddField("password", password);
  return p;
}

PacketA Packet::DelAccount(Cb cb) {
  return Plain("setsuicide", std::move(cb));
}
PacketA Packet::CancelDelAccount(Cb cb) {
  return Plain("cancelsuicide", std::move(cb));
}

PacketA Packet::GetBackAccount(std::string_view link_code, std::string_view password, Cb cb) {
  PacketA p = Plain("transacc", std::move(cb));
  // Sent as text, so leading zeros survive: "00123" stays "00123", where an integer field would
  // give "123".
  p.AddField("link_code", link_code);
  p.AddField("password", password);
  AddDeviceFields(p);
  return p;
}

PacketA Packet::GetAllItem(Cb cb) {
  return Plain("chkitems", std::move(cb));
}
PacketA Packet::GetAllStage(Cb cb) {
  return Plain("getstagestatus", std::move(cb));
}

PacketA Packet::UnlockStage(int32_t stage_id, Cb cb) {
  PacketA p = Plain("pass_stage", std::move(cb));
  // Picks the integer AddField, which writes decimal text: 1001010 becomes "1001010".
  p.AddField("stage_id", stage_id);
  return p;
}

// ---- house, man and actions

PacketA Packet::HouseLvUp(Cb cb) {
  return Plain("houselvup", std::move(cb));
}

PacketA Packet::GetHouseItem(int32_t item_type, Cb cb) {
  PacketA p = Plain("gethouseitem", std::move(cb));
  p.AddField("item_type", item_type);
  return p;
}

PacketA Packet::GetHouseItemTime(Cb cb) {
  return Plain("gethouseitemlefttime", std::move(cb));
}
PacketA Packet::GetActionList(Cb cb) {
  return Plain("gettrainlist", std::move(cb));
}

PacketA Packet::StartAction(int32_t train_id, Cb cb) {
  PacketA p = Plain("gotraining", std::move(cb));
  p.AddField("train_id", train_id);
  return p;
}

PacketA Packet::FinishAction(Cb cb) {
  return Plain("finishtraining", std::move(cb));
}
PacketA Packet::PayFinishAction(Cb cb) {
  return Plain("payfinishtraining", std::move(cb));
}
PacketA Packet::GetNpcAction(Cb cb) {
  return Plain("npcgivetrain", std::move(cb));
}

PacketA Packet::ReplyNpcAction(int32_t train_id, bool accept, Cb cb) {
  PacketA p = Plain("confirmtrain", std::move(cb));
  p.AddField("train_id", train_id);
  // The flag goes out as a number, "1" for accept and "0" for refuse, so a refusal is still an
  // explicit field and not a missing one.
  p.AddField("accept", int32_t(accept ? 1 : 0));
  return p;
}

PacketA Packet::CheckSleep(Cb cb) {
  return Plain("gettiredstatus", std::move(cb));
}
PacketA Packet::StartSleep(Cb cb) {
  return Plain("startrest", std::move(cb));
}
PacketA Packet::StopSleep(Cb cb) {
  return Plain("stoprest", std::move(cb));
}
PacketA Packet::CheckState(Cb cb) {
  return Plain("checkmanstatus", std::move(cb));
}
PacketA Packet::RiseMan(Cb cb) {
  return Plain("rezman", std::move(cb));
}

// ---- cats and trash

PacketA Packet::CheckCatWork(Cb cb) {
  return Plain("checkcatitems", std::move(cb));
}
PacketA Packet::GetCatItems(Cb cb) {
  return Plain("getcatitems", std::move(cb));
}
PacketA Packet::PayCatLvUp(Cb cb) {
  return Plain("paycatlevelup", std::move(cb));
}
PacketA Packet::RejectCatLvUp(Cb cb) {
  return Plain("rejectcatlevelup", std::move(cb));
}
PacketA Packet::FeedCat(Cb cb) {
  return Plain("feedcat", std::move(cb));
}
PacketA Packet::GetTrashItem(Cb cb) {
  return Plain("gettrash", std::move(cb));
}
PacketA Packet::CheckTrashStatus(Cb cb) {
  return Plain("gettrashstatus", std::move(cb));
}

// ---- economy

PacketA Packet::GetMakeList(Cb cb) {
  return Plain("getmakelist", std::move(cb));
}
PacketA Packet::CheckMake(Cb cb) {
  return Plain("checkmake", std::move(cb));
}

PacketA Packet::StartMake(int32_t item_id, Cb cb) {
  PacketA p = Plain("startmake", std::move(cb));
  p.AddField("item_id", item_id);
  return p;
}

PacketA Packet::FinishMake(Cb cb) {
  return Plain("finishmake", std::move(cb));
}

PacketA Packet::GachaOnce(bool isfree, Cb cb) {
  PacketA p = Plain("gogacha", std::move(cb));
  // The sense is reversed on the wire: a free draw sends paid "0", a paid one sends "1".
  p.AddField("paid", int32_t(isfree ? 0 : 1));
  return p;
}

PacketA Packet::GachaTen(Cb cb) {
  // A control word of its own and no "paid" field, unlike the single draw.
  return Plain("gogacha11", std::move(cb));
}

PacketA Packet::GiveItem(Define::GiveType type, int32_t item_id, Cb cb) {
  // The type only selects the control word and is not sent itself. Food and None both take the
  // "feedfood" branch, so a new GiveType value would go there too unless it gets its own case.
  PacketA p = Plain(type == Define::GiveType::Gift ? "givegift" : "feedfood", std::move(cb));
  p.AddField("item_id", item_id);
  return p;
}

PacketA Packet::GetGiftBox(Cb cb) {
  return Plain("getsixhourgift", std::move(cb));
}
PacketA Packet::PayForLoginGift(Cb cb) {
  return Plain("payforsixhourgift", std::move(cb));
}
PacketA Packet::CheckWork(Cb cb) {
  return Plain("chkwork", std::move(cb));
}
PacketA Packet::AcceptWork(Cb cb) {
  return Plain("getwork", std::move(cb));
}
PacketA Packet::RefuseWork(Cb cb) {
  return Plain("denywork", std::move(cb));
}
PacketA Packet::FinishWork(Cb cb) {
  return Plain("finishwork", std::move(cb));
}

PacketA Packet::GetStoreItems(int32_t coin_type, Cb cb) {
  PacketA p = Plain("getstoreitems", std::move(cb));
  // Passed through unchecked; a value outside the known shops still makes a packet.
  p.AddField("coin_type", coin_type);
  return p;
}

PacketA Packet::BuyMaterial(int32_t item_id, int32_t num, Cb cb) {
  PacketA p = Plain("buymaterial", std::move(cb));
  p.AddField("item_id", item_id);
  p.AddField("num", num);
  return p;
}

PacketA Packet::BuyEnegryWithCash(Cb cb) {
  // Control word and gateway differ here, so this calls CreatePacket and not Plain; using Plain
  // would send the same word for both.
  return CreatePacket("uscr_energy", "useshopcoinrechargeenergy", std::move(cb));
}

PacketA Packet::BuyEnegryWithETicket(Cb cb) {
  return Plain("useenergyticket", std::move(cb));
}
PacketA Packet::GetPack(Cb cb) {
  return Plain("getpack", std::move(cb));
}

PacketA Packet::BuyPack(int32_t pack_id, Cb cb) {
  PacketA p = Plain("buypack", std::move(cb));
  p.AddField("pack_id", pack_id);
  return p;
}

// ---- wardrobe

PacketA Packet::GetClothes(Cb cb) {
  return Plain("getclothes", std::move(cb));
}

PacketA Packet::WearClothes(int32_t item_id, Cb cb) {
  PacketA p = Plain("wearclothes", std::move(cb));
  p.AddField("item_id", item_id);
  return p;
}
