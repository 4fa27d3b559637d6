// Every builder of the request catalogue against the form the server reads:
// control word, gateway, envelope, and the request's own fields in order.
#include "game/net/packet.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/device/device_info.h"
#include "engine/log/log.h"
#include "game/base/system_data.h"

namespace {

using Fields = PacketA::Form;

// One row of the catalogue table: how to call a builder and what its packet must hold. The builder
// text may carry a variant after a space, as in "GachaOnce free", which shows up in failure
// messages but is cut off when builders are counted.
struct Case {
  const char* builder;
  // Takes only the reply handler; each row's lambda fixes the other arguments, so builders with
  // different parameters fit one signature.
  std::function<PacketA(Packet::Callback)> build;
  // Kept apart from the gateway because Login, CreateNew and BuyEnegryWithCash use two different
  // words. For the other builders both columns hold the same one.
  const char* ctrl;
  const char* gateway;
  // Only the fields that follow the envelope, in order; empty when the request adds none. The loop
  // puts the envelope in front, so rows do not repeat it.
  Fields own;
};

// Puts known values into the static SystemData fields that the builders read. The four values
// differ from one another, so a builder that mixed up two of them would fail the comparison.
class PacketCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemData::Cert_Code = "4821";
    SystemData::DeviceUDID = "udid-7f3a";
    SystemData::Device = "Linux";
    SystemData::OSVersion = "6.1.0";
  }
  // The fields are static and outlive the fixture, so they are emptied here to keep these values
  // from reaching another test in the same process.
  void TearDown() override {
    SystemData::Cert_Code.clear();
    SystemData::DeviceUDID.clear();
    SystemData::Device.clear();
    SystemData::OSVersion.clear();
  }
};

// Runs each row through the same checks: gateway, complete form, log line and reply handler. A new
// builder needs a row here and a higher count at the end; a new envelope field needs a change in
// the loop only.
TEST_F(PacketCatalogue, EveryBuilderMakesItsForm) {
  // The model comes from the machine running the test, so the expected value is asked of the same
  // function the builder uses and not written out as a constant.
  const std::string model = lantern::device::DeviceModel();
  const Fields device = {{"country", "TW"},
                         {"platform", "A"},
                         {"device", "Linux"},
                         {"device_model", model},
                         {"os_version", "6.1.0"}};
  // Joins a request's own fields and the device fields into one list. The head is taken by value,
  // so appending to it leaves the shared device list untouched for the next row that uses it.
  auto with = [](Fields head, const Fields& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  using G = Define::GiveType;
  using P = Packet;
  // Some arguments are picked to show a rule. The name "Mira Ö&=" must come out unchanged, since
  // builders do not URL-encode. The link code "00123" keeps its zeros because it is text. The
  // train_id -7 shows that a negative number is written with its sign and is not rejected.
  // GiveItem has three rows because Food and None share "feedfood" while Gift has its own word;
  // ReplyNpcAction and GachaOnce have two each, one for either value of their flag.
  const std::vector<Case> cases = {
      // account and login
      {"Login", [](auto cb) { return P::Login(cb); }, "init_login", "login",
       with({{"initial", "0"}}, device)},
      {"CreateNew",
       [](auto cb) { return P::CreateNew("Mira Ö&=", cb); },
       "init_profile",
       "createprofile",
       {{"playername", "Mira Ö&="}, {"manname", "Hold"}}},
      {"SetManName",
       [](auto cb) { return P::SetManName("Gil", cb); },
       "setmanname",
       "setmanname",
       {{"manname", "Gil"}}},
      {"SetPassword",
       [](auto cb) { return P::SetPassword("pw 1", cb); },
       "setpassword",
       "setpassword",
       {{"password", "pw 1"}}},
      {"DelAccount", [](auto cb) { return P::DelAccount(cb); }, "setsuicide", "setsuicide", {}},
      {"CancelDelAccount",
       [](auto cb) { return P::CancelDelAccount(cb); },
       "cancelsuicide",
       "cancelsuicide",
       {}},
      {"GetBackAccount", [](auto cb) { return P::GetBackAccount("00123", "secret", cb); }, "transacc",
       "transacc", with({{"link_code", "00123"}, {"password", "secret"}}, device)},
      {"GetAllItem", [](auto cb) { return P::GetAllItem(cb); }, "chkitems", "chkitems", {}},
      {"GetAllStage", [](auto cb) { return P::GetAllStage(cb); }, "getstagestatus", "getstagestatus", {}},
      {"UnlockStage",
       [](auto cb) { return P::UnlockStage(1001010, cb); },
       "pass_stage",
       "pass_stage",
       {{"stage_id", "1001010"}}},
      // house, man and actions
      {"HouseLvUp", [](auto cb) { return P::HouseLvUp(cb); }, "houselvup", "houselvup", {}},
      {"GetHouseItem",
       [](auto cb) { return P::GetHouseItem(14, cb); },
       "gethouseitem",
       "gethouseitem",
       {{"item_type", "14"}}},
      {"GetHouseItemTime",
       [](auto cb) { return P::GetHouseItemTime(cb); },
       "gethouseitemlefttime",
       "gethouseitemlefttime",
       {}},
      {"GetActionList", [](auto cb) { return P::GetActionList(cb); }, "gettrainlist", "gettrainlist", {}},
      {"StartAction",
       [](auto cb) { return P::StartAction(3000020, cb); },
       "gotraining",
       "gotraining",
       {{"train_id", "3000020"}}},
      {"FinishAction", [](auto cb) { return P::FinishAction(cb); }, "finishtraining", "finishtraining", {}},
      {"PayFinishAction",
       [](auto cb) { return P::PayFinishAction(cb); },
       "payfinishtraining",
       "payfinishtraining",
       {}},
      {"GetNpcAction", [](auto cb) { return P::GetNpcAction(cb); }, "npcgivetrain", "npcgivetrain", {}},
      {"ReplyNpcAction accept",
       [](auto cb) { return P::ReplyNpcAction(3000040, true, cb); },
       "confirmtrain",
       "confirmtrain",
       {{"train_id", "3000040"}, {"accept", "1"}}},
      {"ReplyNpcAction refuse",
       [](auto cb) { return P::ReplyNpcAction(-7, false, cb); },
       "confirmtrain",
       "confirmtrain",
       {{"train_id", "-7"}, {"accept", "0"}}},
      {"CheckSleep", [](auto cb) { return P::CheckSleep(cb); }, "gettiredstatus", "gettiredstatus", {}},
      {"StartSleep", [](auto cb) { return P::StartSleep(cb); }, "startrest", "startrest", {}},
      {"StopSleep", [](auto cb) { return P::StopSleep(cb); }, "stoprest", "stoprest", {}},
      {"CheckState", [](auto cb) { return P::CheckState(cb); }, "checkmanstatus", "checkmanstatus", {}},
      {"RiseMan", [](auto cb) { return P::RiseMan(cb); }, "rezman", "rezman", {}},
      // cats and trash
      {"CheckCatWork", [](auto cb) { return P::CheckCatWork(cb); }, "checkcatitems", "checkcatitems", {}},
      {"GetCatItems", [](auto cb) { return P::GetCatItems(cb); }, "getcatitems", "getcatitems", {}},
      {"PayCatLvUp", [](auto cb) { return P::PayCatLvUp(cb); }, "paycatlevelup", "paycatlevelup", {}},
      {"RejectCatLvUp",
       [](auto cb) { return P::RejectCatLvUp(cb); },
       "rejectcatlevelup",
       "rejectcatlevelup",
       {}},
      {"FeedCat", [](auto cb) { return P::FeedCat(cb); }, "feedcat", "feedcat", {}},
      {"GetTrashItem", [](auto cb) { return P::GetTrashItem(cb); }, "gettrash", "gettrash", {}},
      {"CheckTrashStatus",
       [](auto cb) { return P::CheckTrashStatus(cb); },
       "gettrashstatus",
       "gettrashstatus",
       {}},
      // economy
      {"GetMakeList", [](auto cb) { return P::GetMakeList(cb); }, "getmakelist", "getmakelist", {}},
      {"CheckMake", [](auto cb) { return P::CheckMake(cb); }, "checkmake", "checkmake", {}},
      {"StartMake",
       [](auto cb) { return P::StartMake(4000030, cb); },
       "startmake",
       "startmake",
       {{"item_id", "4000030"}}},
      {"FinishMake", [](auto cb) { return P::FinishMake(cb); }, "finishmake", "finishmake", {}},
      {"GachaOnce free",
       [](auto cb) { return P::GachaOnce(true, cb); },
       "gogacha",
       "gogacha",
       {{"paid", "0"}}},
      {"GachaOnce paid",
       [](auto cb) { return P::GachaOnce(false, cb); },
       "gogacha",
       "gogacha",
       {{"paid", "1"}}},
      {"GachaTen", [](auto cb) { return P::GachaTen(cb); }, "gogacha11", "gogacha11", {}},
      {"GiveItem Gift",
       [](auto cb) { return P::GiveItem(G::Gift, 2010100, cb); },
       "givegift",
       "givegift",
       {{"item_id", "2010100"}}},
      {"GiveItem Food",
       [](auto cb) { return P::GiveItem(G::Food, 2010200, cb); },
       "feedfood",
       "feedfood",
       {{"item_id", "2010200"}}},
      {"GiveItem None",
       [](auto cb) { return P::GiveItem(G::None, 2010201, cb); },
       "feedfood",
       "feedfood",
       {{"item_id", "2010201"}}},
      {"GetGiftBox", [](auto cb) { return P::GetGiftBox(cb); }, "getsixhourgift", "getsixhourgift", {}},
      {"PayForLoginGift",
       [](auto cb) { return P::PayForLoginGift(cb); },
       "payforsixhourgift",
       "payforsixhourgift",
       {}},
      {"CheckWork", [](auto cb) { return P::CheckWork(cb); }, "chkwork", "chkwork", {}},
      {"AcceptWork", [](auto cb) { return P::AcceptWork(cb); }, "getwork", "getwork", {}},
      {"RefuseWork", [](auto cb) { return P::RefuseWork(cb); }, "denywork", "denywork", {}},
      {"FinishWork", [](auto cb) { return P::FinishWork(cb); }, "finishwork", "finishwork", {}},
      {"GetStoreItems",
       [](auto cb) { return P::GetStoreItems(2, cb); },
       "getstoreitems",
       "getstoreitems",
       {{"coin_type", "2"}}},
      {"BuyMaterial",
       [](auto cb) { return P::BuyMaterial(2013010, 12, cb); },
       "buymaterial",
       "buymaterial",
       {{"item_id", "2013010"}, {"num", "12"}}},
      {"BuyEnegryWithCash",
       [](auto cb) { return P::BuyEnegryWithCash(cb); },
       "uscr_energy",
       "useshopcoinrechargeenergy",
       {}},
      {"BuyEnegryWithETicket",
       [](auto cb) { return P::BuyEnegryWithETicket(cb); },
       "useenergyticket",
       "useenergyticket",
       {}},
      {"GetPack", [](auto cb) { return P::GetPack(cb); }, "getpack", "getpack", {}},
      {"BuyPack",
       [](auto cb) { return P::BuyPack(5000010, cb); },
       "buypack",
       "buypack",
       {{"pack_id", "5000010"}}},
      // wardrobe
      {"GetClothes", [](auto cb) { return P::GetClothes(cb); }, "getclothes", "getclothes", {}},
      {"WearClothes",
       [](auto cb) { return P::WearClothes(2030010, cb); },
       "wearclothes",
       "wearclothes",
       {{"item_id", "2030010"}}},
  };

  // A set, so the variant rows of one builder count once: the 56 rows reduce to 52 names. The
  // final count catches a dropped row, but it cannot notice a builder that was added without one.
  std::set<std::string> builders;
  for (const auto& c : cases) {
    // Adds the row's name to any failure below, which would otherwise not tell which of the rows
    // broke.
    SCOPED_TRACE(c.builder);
    // Cuts the name at its first space: "GiveItem Food" becomes "GiveItem". With no space, find
    // gives npos and substr keeps the whole name.
    builders.insert(std::string(c.builder).substr(0, std::string(c.builder).find(' ')));
    std::string handled;
    // Has to exist before the build call, because CreatePacket writes its log line during it.
    lantern::LogCapture log;
    // The handler writes to this iteration's string by reference, which holds because the packet
    // and its copy of the handler end with the same iteration.
    PacketA p = c.build([&](const std::string& body) { handled = body; });

    EXPECT_EQ(p.gateway, c.gateway);
    // The envelope that CreatePacket adds, with the values from SetUp. Only "ctrl" changes from
    // row to row.
    Fields want = {{"ctrl", c.ctrl}, {"cert_code", "4821"}, {"svn", "1.5"}, {"udid", "udid-7f3a"}};
    want.insert(want.end(), c.own.begin(), c.own.end());
    // Compares the whole list of pairs, so a missing, extra, repeated or reordered field fails,
    // not just a wrong value.
    EXPECT_EQ(p.form, want);
    EXPECT_TRUE(log.Contains(std::string("Create packet ctrl:") + c.ctrl + " Gateway:" + c.gateway));

    // The handler given to the builder is the one the reply reaches.
    ASSERT_TRUE(p.callback);
    // Reached only when the handler is set: the assertion before it leaves the test otherwise,
    // since calling an empty std::function throws.
    p.callback("{\"error_code\":\"200\"}");
    // The body must arrive whole and unparsed; decoding it is left to the handler.
    EXPECT_EQ(handled, "{\"error_code\":\"200\"}");
  }
  // The whole catalogue, each builder once (the variants above share a name).
  EXPECT_EQ(builders.size(), 52u);
}

}  // namespace
