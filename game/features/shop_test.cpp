// The shop, lottery and energy screens against a transport double that holds
// every reply until the test releases it: a purchase tapped twice is sent
// once; a drawing show whose animation never reaches a still state ends after
// its timeout and books the prizes; prices are compared in 64 bits and the
// quantity stays within 1..999.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/animator.h"
#include "game/content/game.h"
#include "game/features/panel_get_item.h"
#include "game/features/sys_energy.h"
#include "game/features/sys_lottery.h"
#include "game/features/sys_pack.h"
#include "game/features/sys_shop.h"
#include "game/net/post_http.h"
#include "game/ui/g_item.h"
#include "game/ui/ui_test_fixture.h"

namespace {

using AssignItem = Define::AssignItem;

// Gives each test a player with known counts, one sheet item priced at 30 and a transport that
// answers only when told to. `sent` records the requests in order, `released` lets the replies
// through, and `reply` is the body they carry.
class ShopTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Game::sheetWitchShop = SheetWitchShopData();
    Game::sheetWitchShop.Put({.pkey = 2011010, .CoinType = 1, .Price = 30});
    auto& p = SystemData::PlayerData;
    p.UpdateItemNums(AssignItem::Coin, 1000);
    p.UpdateItemNums(AssignItem::Cash, 1000);
    p.UpdateItemNums(AssignItem::Energy, 10, 100);
    p.UpdateItemNums(2011010, 2);
    // The request is recorded at once, but `reply` is read only after the wait, so a test may
    // still change the body while the request is pending.
    Game::PostHttpImpl = [this](PacketA packet) -> lantern::Task {
      sent.push_back(packet.form.front().second);  // the control word
      co_await lantern::WaitUntil([this] { return released; });
      if (packet.callback) packet.callback(reply);
    };
    screen = lantern::World::Get().base()->CreateRoot("Screen");
  }
  void TearDown() override {
    // The double captures this fixture, so it must not stay installed after the test.
    Game::PostHttpImpl = nullptr;
    Game::sheetWitchShop = SheetWitchShopData();
    UITest::TearDown();
  }

  std::vector<std::string> sent;
  bool released = false;
  std::string reply = R"({"error_code":"200"})";
  lantern::Object* screen = nullptr;
};

// Taps each kind of purchase twice with the reply held back, then once more after it came. The
// first pair must send one request and the later tap a second, which shows that the guard drops a
// tap only while a reply is due and that a refusal ends it too.
TEST_F(ShopTest, APurchaseTappedTwiceIsSentOnceUntilItsReplyCame) {
  struct Case {
    const char* what;
    std::function<void()> tap;
  };
  auto* shop = screen->CreateChild("Shop")->AddComponent<PanelWitchShop>();
  shop->UseItemID = AssignItem::Coin;
  auto* energy = screen->CreateChild("Energy")->AddComponent<PanelBuyEnegry>();
  auto* gacha = screen->CreateChild("Gacha")->AddComponent<PanelGacha>();
  const Case cases[] = {
      {"material", [shop] { shop->OnClickBuyCoinItem(2011010); }},
      {"energy", [energy] { energy->SendBuyWithCash(true); }},
      {"draw", [gacha] { gacha->SendGachaOnce(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    released = false;
    reply = R"({"error_code":"500"})";  // refused: nothing to book
    c.tap();
    c.tap();
    Run(0.1);
    EXPECT_EQ(sent.size(), 1u);
    released = true;
    Run(0.1);
    // `released` is still true here, so this request is answered without another release.
    c.tap();
    Run(0.1);
    EXPECT_EQ(sent.size(), 2u) << "a purchase after the reply is a new one";
    Run(0.1);
    // Checked after both replies: two requests were sent and one tap was dropped, and none of the
    // three may leave the loading cover up.
    EXPECT_EQ(mgr->LoadingPage, 0) << "every hold is released";
  }
}

// Builds a state from the three values these cases vary; its other fields keep their defaults.
lantern::AnimatorState State(const char* name, float length, bool loop) {
  lantern::AnimatorState st;
  st.name = name;
  st.length = length;
  st.loop = loop;
  return st;
}

// Feeds a draw's reply straight to the panel with three kinds of animator. A looping state never
// ends by itself, so only the timeout can finish its show; a missing state must end it almost at
// once, and a one-second state soon after that second. In each case the input block must go away
// with the show and the prize must be booked.
TEST_F(ShopTest, ADrawingShowWaitingForAStateThatNeverComesEndsAfterItsTimeout) {
  struct Case {
    const char* what;
    std::vector<lantern::AnimatorState> states;
    bool shows;          // still showing a moment after it began
    double ends_within;  // seconds
  };
  const Case cases[] = {
      {"a looping state", {State("Gacha", 1, true)}, true, 8.5},
      {"no such state", {State("Idle", 0.1f, false)}, false, 0.5},
      {"a state that ends", {State("Gacha", 1, false)}, true, 1.5},
  };
  lantern::Object* block = UIManager::instance->objPanelBlock.get();
  ASSERT_NE(block, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lantern::Object* o = screen->CreateChild(c.what);
    // A new panel for each case, so no show carries over from the one before.
    auto* gacha = o->AddComponent<PanelGacha>();
    auto* anim = o->CreateChild("Orb")->AddComponent<lantern::Animator>();
    anim->states = c.states;
    gacha->aniGachaShow = anim;
    // The case before left 830 here, which would let the last check pass without any booking.
    SystemData::PlayerData.UpdateItemNums(AssignItem::Cash, 1000);
    // No request is sent in this test, so the hold is raised by hand.
    mgr->ActiveLoading(true);  // the draw's hold
    // With 1000 held, adding the 30 would give 1030; the reply's total is 830, and that is what
    // must remain.
    gacha->ReceiveGachaOnce(
        R"({"error_code":"200","next_time":600,"shop_coin":30,"action_result":{"shop_coin":830,"game_coin":1000}})");
    Run(0.1);
    EXPECT_EQ(gacha->showing(), c.shows);
    EXPECT_EQ(block->activeSelf(), c.shows) << "input is blocked during the show";
    Run(c.ends_within);
    EXPECT_FALSE(gacha->showing());
    EXPECT_FALSE(block->activeSelf());
    // Cash ends at the server's total, not at the held count plus the prize.
    EXPECT_EQ(SystemData::PlayerData.GetItemNums(AssignItem::Cash), 830);
  }
}

// Checks the price rule by itself first, then through the panel's quantity buttons and a purchase.
// The cases around 330 fix the limit: 11 at 30 cost exactly 330, so 330 held is enough and 329 is
// not. A price of 0 can be paid with nothing held.
TEST_F(ShopTest, PricesAreComparedIn64BitsAndTheQuantityStaysWithin1To999) {
  struct Case {
    int64_t held, price, num;
    bool affordable;
  };
  const Case cases[] = {
      {1000, 30, 11, true},
      {329, 30, 11, false},
      {330, 30, 11, true},
      {2147483647, 3000000, 999, false},  // 2,997,000,000 wraps to a negative 32-bit price
      {2147483647, 2149, 999, true},
      {0, 0, 999, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PanelWitchShop::Affordable(c.held, c.price, c.num), c.affordable) << c.price << " x " << c.num;

  auto* shop = screen->CreateChild("Shop")->AddComponent<PanelWitchShop>();
  shop->UseItemID = AssignItem::Coin;
  shop->OnClickOpenBuyItemNum(2011010);
  EXPECT_EQ(shop->ItemNum, 1);
  // The quantity opens at 1, and a step down from there must not reach 0.
  shop->OnClickAddBuyNum(-1);
  EXPECT_EQ(shop->ItemNum, 1);
  shop->OnClickAddBuyNum(10);
  EXPECT_EQ(shop->ItemNum, 11);
  // 11 x 30 is 330, within the 1000 coins the fixture gives.
  EXPECT_TRUE(shop->CheckPrice(AssignItem::Coin, 2011010));
  // 11 + 998 would be 1009, so the step is cut to the upper limit and not refused.
  shop->OnClickAddBuyNum(998);
  EXPECT_EQ(shop->ItemNum, 999);
  shop->OnClickAddBuyNum(1);
  EXPECT_EQ(shop->ItemNum, 999);
  EXPECT_FALSE(shop->CheckPrice(AssignItem::Coin, 2011010)) << "999 x 30 is more than 1000";
  // The refused purchase is not sent.
  shop->OnClickBuyCoinItem(2011010);
  // Lets time pass, so that a request started by mistake would have reached `sent` before the
  // check.
  Run(0.1);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(mgr->lastTip, "_所需金額不足");
}

}  // namespace

namespace {

// Books a pack's reply directly, without a request. The reply carries totals, so the popup must
// show differences: coins go from 1000 to 1500, the first item from 3 to 4, and the second stays
// at 5. Cash falls from 1000 to 800 and must be set without being listed.
TEST_F(ShopTest, APackPurchaseShowsTheGainsFromTotalsAndSetsEveryCount) {
  auto& p = SystemData::PlayerData;
  p.UpdateItemNums(2019960, 3);
  p.UpdateItemNums(2010600, 5);
  PacketDefine::BuyPack reply;
  reply.action_result = {.game_coin = 1500,
                         .shop_coin = 800,
                         .item_1_id = 2019960,
                         .item_1_total = 4,
                         .item_2_id = 2010600,
                         .item_2_total = 5};
  SysPack::UpdateBuyPack(reply);
  // 500 coins and one ticket were gained; the cat food did not grow, so it is
  // not listed, but its count is the server's all the same.
  lantern::Object* popup = Popup("Panel_GetItem");
  ASSERT_NE(popup, nullptr);
  std::vector<std::pair<int, int>> shown;
  for (auto& ref : popup->GetComponent<PanelGetItem>()->Items) {
    // A slot whose ItemID is 0 holds no item and is passed over.
    if (G_Item* g = ref.get(); g && g->ItemID != 0) shown.emplace_back(g->ItemID, g->GetNum);
  }
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{AssignItem::Coin, 500}, {2019960, 1}}));
  EXPECT_EQ(p.GetItemNums(AssignItem::Coin), 1500);
  EXPECT_EQ(p.GetItemNums(AssignItem::Cash), 800);
  EXPECT_EQ(p.GetItemNums(2019960), 4);
  EXPECT_EQ(p.GetItemNums(2010600), 5);
  reply.action_result.item_2_total = 2;  // fewer than held: set, not listed
  SysPack::UpdateBuyPack(reply);
  EXPECT_EQ(p.GetItemNums(2010600), 2);
}

}  // namespace

namespace {

// Opens the tip in the house scene, then changes only the scene's name and expects the tip to be
// gone within half a second.
TEST_F(ShopTest, TheLotteryTipClosesWhenTheHouseIsLeft) {
  SystemData::SceneName = "Main";
  lantern::Object* tip = UIManager::instance->CreateUIObjAtMe("Panel_GachaTip");
  ASSERT_NE(tip, nullptr);
  // A Ref gives null once its object is destroyed, so it can be asked after the tip has closed,
  // when the plain pointer may no longer be used.
  lantern::Ref<lantern::Object> ref(tip);
  Run(0.5);
  EXPECT_TRUE(ref.get()) << "it stays while the house is shown";
  EXPECT_LT(tip->GetSiblingIndex(), mgr->gameObject()->GetSiblingIndex())
      << "drawn below the popup manager's";
  SystemData::SceneName = "Story";
  Run(0.5);
  EXPECT_FALSE(ref.get());
}

}  // namespace
