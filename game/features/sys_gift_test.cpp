// The gift controller without a server: requests are caught as they are
// sent and answered in the order a test chooses. Two gives in flight each
// set their own item's count whichever reply comes first; a double tap on a
// ready box sends one request and a failed one leaves the box ready; a full
// man gets nothing but the medicine; a food reply after the man left changes
// the counts and nothing else.
#include "game/features/sys_gift.h"

#include "engine/scene/world.h"
#include "game/features/feature_hooks.h"
#include "game/house/base_interactive.h"
#include "game/ui/panels.h"
#include "game/ui/ui_test_fixture.h"

namespace {

using lantern::Object;

// Counts the actions it is asked for.
class Eater : public BaseInteractive {
 public:
  int eats = 0;
  void DoAction(Define::ActionType a) override { eats += a == Define::ActionType::Eat; }
};

lantern::Task Pending(const bool* answered) {
  co_await lantern::WaitUntil([answered] { return *answered; });
}

class SysGiftTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    if (HasFatalFailure()) return;
    Items::FindRow = [](int id) -> std::optional<ItemRow> {
      ItemRow r;
      r.pkey = id;
      r.IsGift = id / 10 % 100 >= 21 && id / 10 % 100 <= 25;  // 20102x0
      r.IsFood = id / 10 % 100 >= 11 && id / 10 % 100 <= 16;  // 20101x0
      return r;
    };
    Object* o = lantern::World::Get().base()->CreateRoot("SysGift");
    gift = o->AddComponent<SysGift>();
    owner = lantern::World::Get().base()->CreateRoot("Requests");
    FeatureHooks::SendToSever = [this](PacketA p) {
      sent.push_back(std::move(p));
      answered.push_back(std::make_unique<bool>(false));
      return owner->AddComponent<Eater>()->StartSequence(Pending(answered.back().get()));
    };
    Run(0.1);
  }
  // Answers request `i` with `body`, as its exchange would.
  void Answer(size_t i, const std::string& body) {
    sent.at(i).callback(body);
    *answered.at(i) = true;
    Run(0.05);
  }
  // Its exchange fails: the sequence ends without calling the handler, and
  // the pipeline releases the sender's hold.
  void Drop(size_t i) {
    *answered.at(i) = true;
    mgr->ActiveLoading(false);
    Run(0.05);
  }
  int Held(int id) { return SystemData::PlayerData.GetItemNums(id); }

  SysGift* gift = nullptr;
  Object* owner = nullptr;
  std::vector<PacketA> sent;
  std::vector<std::unique_ptr<bool>> answered;
};

TEST_F(SysGiftTest, TwoGivesInFlightEachSetTheirOwnItemWhicheverReplyComesFirst) {
  SystemData::PlayerData.UpdateItemNums(2010210, 3);
  SystemData::PlayerData.UpdateItemNums(2010220, 1);
  gift->SendGiveItem(Define::GiveType::Gift, 2010210);
  gift->SendGiveItem(Define::GiveType::Gift, 2010220);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Field("ctrl"), "givegift");
  EXPECT_EQ(sent[1].Field("item_id"), "2010220");
  // The later request is answered first.
  Answer(1, R"({"error_code":"200","item_num":0,"good_pt":30})");
  Answer(0, R"({"error_code":"200","item_num":2,"good_pt":60})");
  EXPECT_EQ(Held(2010210), 2);
  EXPECT_EQ(Held(2010220), 0);
  EXPECT_EQ(SystemData::PlayerData.GetItem(0), nullptr) << "no entry for item 0";
  EXPECT_EQ(SystemData::ManData.Love, 60);
  // The hold (shown only) was the last give's, and its reply cleared it.
  EXPECT_EQ(gift->typeHoldGive, Define::GiveType::None);
  EXPECT_EQ(gift->iHoldGiveItemID, 0);

  // A refused give changes no count.
  gift->SendGiveItem(Define::GiveType::Gift, 2010210);
  Answer(2, R"({"error_code":"422","error_msg":"not held"})");
  EXPECT_EQ(Held(2010210), 2);
  EXPECT_EQ(mgr->lastTip, "_Give Man Gift Fail\nCode:422");
}

TEST_F(SysGiftTest, ADoubleTapOnAReadyBoxSendsOneRequestAndAFailureLeavesItReady) {
  gift->ReadyOpenGift();
  gift->OnClickOpenGift();
  gift->OnClickOpenGift();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Field("ctrl"), "getsixhourgift");
  EXPECT_FALSE(gift->isReady);
  Answer(0, R"({"error_code":"409","error_msg":"not ready"})");
  EXPECT_TRUE(gift->isReady);
  EXPECT_EQ(mgr->lastTip, "_Fail to open gift box\nCode:409");

  // An exchange that fails without a reply: the next tap tries again.
  gift->OnClickOpenGift();
  Drop(1);
  gift->OnClickOpenGift();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].Field("ctrl"), "getsixhourgift");

  SystemData::PlayerData.UpdateItemNums(Define::AssignItem::Coin, 100);
  Answer(2, R"({"error_code":"200","six_hour_bonus_time":21600,
                "six_hour_gift_list":[{"login_gift_id":1,"game_coin":250}],
                "action_result":{"game_coin":350,"shop_coin":40,"got_items":[]}})");
  EXPECT_FALSE(gift->isReady);
  EXPECT_EQ(Held(Define::AssignItem::Coin), 350);
  EXPECT_EQ(Held(Define::AssignItem::Cash), 40);
  EXPECT_EQ(mgr->LoadingPage, 0) << "every box request lowered the cover it raised";
}

TEST_F(SysGiftTest, ABoxNotReadyAsksToPayAndNoSendsNothing) {
  gift->isReady = false;
  gift->OnClickOpenGift();
  Run(0.5);
  EXPECT_TRUE(sent.empty());
  Object* box = Popup("Panel_CheckBox");
  ASSERT_NE(box, nullptr);
  box->GetComponent<PanelCheckBox>()->OnClickNo();
  EXPECT_TRUE(sent.empty());
  gift->BuyGift(true);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Field("ctrl"), "payforsixhourgift");
}

TEST_F(SysGiftTest, AFullManGetsOnlyTheMedicineAndAFoodReplyAfterHeLeftOnlyCounts) {
  SystemData::PlayerData.UpdateItemNums(2010110, 2);
  SystemData::PlayerData.UpdateItemNums(2010160, 1);
  SystemData::ManData.UpdateManHungry(200);
  gift->SendGiveItem(Define::GiveType::Food, 2010110);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(mgr->lastTip, "Not found 9000864");
  gift->SendGiveItem(Define::GiveType::Food, 2010160);
  ASSERT_EQ(sent.size(), 1u);

  SystemData::ManData.UpdateManHungry(100);
  Object* man = lantern::World::Get().base()->CreateRoot("Man");
  Eater* eater = man->AddComponent<Eater>();
  gift->SetEatTarget(eater);
  gift->SendGiveItem(Define::GiveType::Food, 2010110);
  Answer(1, R"({"error_code":"200","item_num":1,"hungry_pt":140})");
  EXPECT_EQ(eater->eats, 1);
  gift->SendGiveItem(Define::GiveType::Food, 2010110);
  lantern::Destroy(man);
  Run(0.05);
  Answer(2, R"({"error_code":"200","item_num":0,"hungry_pt":180})");
  EXPECT_EQ(Held(2010110), 0);
  EXPECT_EQ(SystemData::ManData.Hungry, 180);

  Answer(0, R"({"error_code":"697"})");
  EXPECT_EQ(Held(2010160), 1);
  EXPECT_EQ(mgr->lastTip, "Not found 9000864");
}

}  // namespace
