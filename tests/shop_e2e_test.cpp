// The witch shop end to end: the headless client on its virtual clock against
// a local server on the test clock. A player past the tutorial opens the shop
// from the house: the day's free draw works once, is refused the second time
// that day and works again after midnight; energy bought for Cash raises
// energy and lowers Cash by its price, a ticket does the same, and with too
// little Cash it is refused and nothing changes; a material bought arrives on both sides.
// The screens are written as pictures into the build's shots folder.
#include <filesystem>

#include "house_e2e_fixture.h"
#include "server/test_server.h"

namespace {

namespace json = lantern::json;
namespace fs = std::filesystem;

class ShopE2E : public house_e2e::HouseE2E {
 protected:
  void SetUp() override {
    HouseE2E::SetUp();
    fs::create_directories(Shots());
  }
  void Set(const std::string& field, int64_t value) { HouseE2E::Set(field, std::to_string(value)); }
  json::Value Player() { return server.Show(udid)["player"]; }
  int64_t Item(int64_t id) { return server.Items(udid)[id]; }
  static fs::path Shots() { return fs::path(e2e::BinDir()) / ".." / "shots" / "shop"; }
  static std::string Shot(const std::string& name) {
    return "screenshot " + (Shots() / name).string() + "\n";
  }
};

// The received-items popup a purchase shows, looked at and closed.
const std::string kCloseGains =
    "wait-shown **/Panel_GetItem/Base 10\n"
    "wait 0.5\n"
    "tap **/Panel_GetItem/Base/BtnClose 10\n"
    "wait-gone **/Panel_GetItem 10\n";

// Into the house past the tip about the man's state, and into the shop.
const std::string kToHouse = house_e2e::kToHouse;
const std::string kToShop = kToHouse +
                            "tap **/BtnShop 10\n"
                            "wait-shown **/Panel_WitchShop/Menu 10\n";

TEST_F(ShopE2E, TheFreeDrawWorksOnceADayAndAgainAfterMidnight) {
  ASSERT_EQ(Play(kToHouse + "wait-shown **/BtnShop/FreeGacha 10\n" + Shot("house.png") +
                 "tap **/BtnShop 10\n"
                 "wait-shown **/Panel_WitchShop/Menu 10\n"
                 "expect-shown **/BtnShop/FreeGacha\n"
                 "expect-shown **/BtnGacha/FreeGacha\n"
                 "wait 0.6\n" +
                 Shot("shop.png") +
                 "tap **/BtnGacha 10\n"
                 "wait-text \"Free\" 5\n"
                 "expect-text @PanelGacha.textCashOnce Free\n"
                 "expect-text @PanelGacha.textCashTen x2000\n" +
                 Shot("lottery.png") +
                 "tap @OnClickGachaOnce 10\n"
                 "wait-log \"Receive GachaOnce\" 10\n"
                 "wait-shown **/Gacha/Base/VFX 5\n" +
                 Shot("lottery_show.png") +
                 "wait-log \"Gacha prizes booked: \" 10\n"
                 "wait-shown **/Panel_GetItem/Base 10\n"
                 "wait 0.5\n" +
                 Shot("lottery_prizes.png") + kCloseGains +
                 "expect-text @PanelGacha.textCashOnce x200\n"
                 "expect-hidden **/BtnGacha/FreeGacha\n"
                 "tap **/Gacha/Base/BtnTip 10\n"
                 "wait-shown **/Panel_GachaTip/Base 10\n"
                 "wait 0.5\n" +
                 Shot("prize_list.png") + "quit\n"),
            0)
      << output;
  EXPECT_TRUE(Logged("ctrl:gogacha ")) << output;
  // The second free draw of the day is refused and changes nothing.
  const std::string before = json::Write(server.Show(udid)["player"]);
  json::Value again = server.Post("gogacha", "gogacha", udid, {{"paid", "0"}});
  EXPECT_EQ(again["error_code"].AsString(), "601");
  EXPECT_EQ(json::Write(Player()), before);
  const int64_t day = Player()["gacha_free_day"].AsInt();

  // A day later (on both clocks) the free draw is offered and taken again.
  ASSERT_EQ(Play(kToShop + "advance 86400\n"
                           "wait 1\n"
                           "tap **/BtnGacha 10\n"
                           "wait-text \"Free\" 5\n"
                           "expect-text @PanelGacha.textCashOnce Free\n"
                           "tap @OnClickGachaOnce 10\n"
                           "wait-log \"Gacha prizes booked: \" 15\n"
                           "expect-text @PanelGacha.textCashOnce x200\n"
                           "quit\n"),
            0)
      << output;
  EXPECT_EQ(Player()["gacha_free_day"].AsInt(), day + 1);
}

TEST_F(ShopE2E, TenDrawsWithTooLittleCashCannotBeConfirmed) {
  Set("shop_coin", 1999);
  ASSERT_EQ(Play(kToShop + "tap **/BtnGacha 10\n"
                           "tap @OnClickGachaTen 10\n"
                           "wait-shown @PanelCheckBox.ObjPay 10\n"
                           "expect-unusable @PanelCheckBox.ObjPay\n"
                           "tap @OnClickNo 10\n"
                           "expect-no-log \"ctrl:gogacha11\" 2\n"
                           "quit\n"),
            0)
      << output;
  EXPECT_EQ(Player()["shop_coin"].AsInt(), 1999);
}

TEST_F(ShopE2E, EnergyBoughtForCashOrATicketFillsItAndTooLittleCashChangesNothing) {
  Set("energy", 10);
  Set("shop_coin", 1000);
  const int64_t cap = Player()["energy_cap"].AsInt();
  ASSERT_EQ(Play(kToShop +
                 "tap **/BtnEnergy 10\n"
                 "wait-shown **/Panel_BuyEnegry/Base/BtnPay 10\n"
                 "wait-text \"10/" +
                 std::to_string(cap) +
                 "\" 5\n"
                 "expect-usable **/Panel_BuyEnegry/Base/BtnPay\n"
                 "wait 0.5\n" +
                 Shot("energy.png") +
                 "tap **/Panel_BuyEnegry/Base/BtnPay 10\n"
                 "tap @OnClickOk 10\n"
                 "wait-log \"Receive BuyEnegryWithCash\" 10\n"
                 "wait-log \"_使用商城幣補滿體力成功\" 5\n"
                 "expect-text **/Panel_BuyEnegry/Base/Energy \"" +
                 std::to_string(cap) + "/" + std::to_string(cap) +
                 "\"\n"
                 "quit\n"),
            0)
      << output;
  EXPECT_EQ(Player()["energy"].AsInt(), cap);
  EXPECT_EQ(Player()["shop_coin"].AsInt(), 1000 - 200);

  // An energy ticket fills it as well, and is used up.
  Set("energy", 10);
  ASSERT_EQ(Item(2019960), 1);
  ASSERT_EQ(Play(kToShop + "tap **/BtnEnergy 10\n"
                           "wait-shown **/Panel_BuyEnegry/Base/BtnTicket 10\n"
                           "expect-text **/Panel_BuyEnegry/Base/TextCount 1\n"
                           "tap **/Panel_BuyEnegry/Base/BtnTicket 10\n"
                           "tap @OnClickOk 10\n"
                           "wait-log \"_使用體力券補滿體力成功\" 10\n"
                           "expect-unusable **/Panel_BuyEnegry/Base/BtnTicket\n"
                           "quit\n"),
            0)
      << output;
  EXPECT_EQ(Player()["energy"].AsInt(), cap);
  EXPECT_EQ(Item(2019960), 0);

  Set("energy", 10);
  Set("shop_coin", 199);
  ASSERT_EQ(Play(kToShop + "tap **/BtnEnergy 10\n"
                           "wait-shown **/Panel_BuyEnegry/Base/BtnPay 10\n"
                           "expect-unusable **/Panel_BuyEnegry/Base/BtnPay\n"
                           "quit\n"),
            0)
      << output;
  // The server refuses it as well, with its code, and keeps everything.
  const std::string before = json::Write(Player());
  json::Value r = server.Post("useshopcoinrechargeenergy", "uscr_energy", udid);
  EXPECT_EQ(r["error_code"].AsString(), "421");
  json::Value after = Player();
  EXPECT_EQ(after["energy"].AsInt(), 10);
  EXPECT_EQ(after["shop_coin"].AsInt(), 199);
}

TEST_F(ShopE2E, AMaterialBoughtInTheShopArrivesOnBothSides) {
  Set("game_coin", 1000);
  const int64_t held = Item(2011010);
  ASSERT_EQ(Play(kToShop +
                 "tap **/BtnCoinShop 10\n"
                 "wait-log \"Receive Get Store Items\" 10\n"
                 "wait-shown **/G_SellItem_2011010 10\n"
                 "expect-text **/G_SellItem_2011010/Held x" +
                 std::to_string(held) +
                 "\n"
                 "tap **/G_SellItem_2011010/BtnBuy 10\n"
                 "wait-shown **/BuyItem/Base 10\n"
                 "expect-text **/BuyItem/Base/Num 1\n"
                 "tap **/BuyItem/Base/Plus10 10\n"
                 "expect-text **/BuyItem/Base/Num 11\n"
                 "tap @OnClickBuy 10\n"
                 "wait-log \"Receive BuyMaterial\" 10\n"
                 "wait-gone **/BuyItem/Base 10\n" +
                 kCloseGains + "expect-text **/G_SellItem_2011010/Held x" + std::to_string(held + 11) + "\n" +
                 Shot("coin_shop.png") +
                 // 999 cannot be paid: the buy button is grey with its note.
                 "tap **/G_SellItem_2011010/BtnBuy 10\n"
                 "wait-shown **/BuyItem/Base 10\n"
                 "tap **/BuyItem/Base/Plus10 10\n" +
                 [] {
                   std::string s;
                   for (int i = 0; i < 100; ++i) s += "tap **/BuyItem/Base/Plus10 10\n";
                   return s;
                 }() +
                 "expect-text **/BuyItem/Base/Num 999\n"
                 "expect-unusable **/BuyItem/Base/BtnBuy\n"
                 "expect-shown **/BuyItem/Base/BuyTip\n" +
                 Shot("buy_item.png") + "quit\n"),
            0)
      << output;
  EXPECT_EQ(Item(2011010), held + 11);
  EXPECT_EQ(Player()["game_coin"].AsInt(), 1000 - 30 * 11);
}

TEST_F(ShopE2E, APackIsShownInDetailAndBoughtOnce) {
  ASSERT_EQ(Play(kToShop +
                 "wait-log \"Receive GetPack\" 10\n"
                 "wait-shown **/SinglePack/Btn 10\n"
                 "tap **/SinglePack/Btn 10\n"
                 "wait-shown **/Panel_PackDetial/Base 10\n"
                 "wait 0.5\n" +
                 Shot("pack_detail.png") +
                 "tap **/Panel_PackDetial/Base/BtnBuy 10\n"
                 "tap @OnClickOk 10\n"
                 "wait-log \"Receive BuyPack\" 10\n"
                 "wait-log \"Receive GetPack\" 10\n" +
                 kCloseGains +
                 "tap **/BtnPacks 10\n"
                 "wait-shown **/G_PackItem_12 10\n"
                 // The list follows the next pack list from the server.
                 "wait-gone **/G_PackItem_1 10\n"
                 "wait 0.5\n" +
                 Shot("packs.png") + "quit\n"),
            0)
      << output;
  json::Value r = server.Post("getpack", "getpack", udid);
  ASSERT_EQ(r["pack_ids"].size(), 1u);
  EXPECT_EQ(r["pack_ids"][0].AsInt(), 1);
}

}  // namespace
