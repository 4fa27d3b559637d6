// One request to the game server (`PacketA`) and the catalogue of builders
// (`Packet`) that make each request: the envelope first, then the operation's
// own fields in the order the server reads them. Builders keep no state and
// check nothing; callers check preconditions before building.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/base/define.h"

class PacketA {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;

  Form form;
  std::string gateway;
  // The reply handler: receives the whole reply body.
  std::function<void(const std::string&)> callback;

  void AddField(std::string_view name, std::string_view value) { form.emplace_back(name, value); }
  // Integers go on the wire as their decimal text.
  void AddField(std::string_view name, int64_t value) { form.emplace_back(name, std::to_string(value)); }
  void AddField(std::string_view name, int32_t value) { AddField(name, int64_t(value)); }
  // The value of a form field, or "" when absent.
  std::string Field(std::string_view name) const;
};

class Packet {
 public:
  using Callback = std::function<void(const std::string&)>;

  // A request for `gateway` whose form starts with "ctrl", "cert_code",
  // "svn" and "udid".
  static PacketA CreatePacket(const std::string& ctrl, const std::string& gateway, Callback callback);

  // ---- account and login
  static PacketA Login(Callback cb);
  static PacketA CreateNew(std::string_view playername, Callback cb);
  static PacketA SetManName(std::string_view manname, Callback cb);
  static PacketA SetPassword(std::string_view password, Callback cb);
  static PacketA DelAccount(Callback cb);
  static PacketA CancelDelAccount(Callback cb);
  static PacketA GetBackAccount(std::string_view link_code, std::string_view password, Callback cb);
  static PacketA GetAllItem(Callback cb);
  static PacketA GetAllStage(Callback cb);
  static PacketA UnlockStage(int32_t stage_id, Callback cb);

  // ---- house, man and actions
  static PacketA HouseLvUp(Callback cb);
  // `item_type` is the server's harvest kind: 6 green pot, 7 purple pot, 14 tree.
  static PacketA GetHouseItem(int32_t item_type, Callback cb);
  static PacketA GetHouseItemTime(Callback cb);
  static PacketA GetActionList(Callback cb);
  static PacketA StartAction(int32_t train_id, Callback cb);
  static PacketA FinishAction(Callback cb);
  static PacketA PayFinishAction(Callback cb);
  static PacketA GetNpcAction(Callback cb);
  static PacketA ReplyNpcAction(int32_t train_id, bool accept, Callback cb);
  static PacketA CheckSleep(Callback cb);
  static PacketA StartSleep(Callback cb);
  static PacketA StopSleep(Callback cb);
  static PacketA CheckState(Callback cb);
  static PacketA RiseMan(Callback cb);

  // ---- cats and trash
  static PacketA CheckCatWork(Callback cb);
  static PacketA GetCatItems(Callback cb);
  static PacketA PayCatLvUp(Callback cb);
  static PacketA RejectCatLvUp(Callback cb);
  static PacketA FeedCat(Callback cb);
  static PacketA GetTrashItem(Callback cb);
  static PacketA CheckTrashStatus(Callback cb);

  // ---- economy
  static PacketA GetMakeList(Callback cb);
  static PacketA CheckMake(Callback cb);
  static PacketA StartMake(int32_t item_id, Callback cb);
  static PacketA FinishMake(Callback cb);
  // `isfree`: this is the day's free draw (SystemData's haveFreeGacha).
  static PacketA GachaOnce(bool isfree, Callback cb);
  static PacketA GachaTen(Callback cb);
  // "givegift" for a gift, "feedfood" for anything else.
  static PacketA GiveItem(Define::GiveType type, int32_t item_id, Callback cb);
  static PacketA GetGiftBox(Callback cb);
  static PacketA PayForLoginGift(Callback cb);
  static PacketA CheckWork(Callback cb);
  static PacketA AcceptWork(Callback cb);
  static PacketA RefuseWork(Callback cb);
  static PacketA FinishWork(Callback cb);
  // `coin_type`: 1 the coin shop, 2 the Cash shop.
  static PacketA GetStoreItems(int32_t coin_type, Callback cb);
  static PacketA BuyMaterial(int32_t item_id, int32_t num, Callback cb);
  static PacketA BuyEnegryWithCash(Callback cb);
  static PacketA BuyEnegryWithETicket(Callback cb);
  static PacketA GetPack(Callback cb);
  static PacketA BuyPack(int32_t pack_id, Callback cb);

  // ---- wardrobe
  static PacketA GetClothes(Callback cb);
  static PacketA WearClothes(int32_t item_id, Callback cb);

 private:
  // A request whose control word is also its gateway.
  static PacketA Plain(const std::string& word, Callback cb) {
    return CreatePacket(word, word, std::move(cb));
  }
  // "country", "platform", "device", "device_model", "os_version".
  static void AddDeviceFields(PacketA& p);
};
