// The player panels: the info strip follows the player state's events while
// it is shown, the profile pages wrap and read the sheets safely, and the
// bag shows only ordinary items held.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "game/base/define.h"
#include "game/base/system_data.h"
#include "game/content/game.h"
#include "game/shell/panel_bag.h"
#include "game/shell/panel_info.h"
#include "game/shell/panel_intro.h"
#include "game/ui/ui_test_fixture.h"

namespace {

using A = Define::AssignItem;

// The sheets in Game are static and outlive a test, so they are reset on both sides of each one.
// The base fixture is set up first and torn down last, which keeps it in place while Game is
// reset.
class PanelsTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Game::Reset();
    scene = lantern::World::Get().CreateScene("Main");
  }
  void TearDown() override {
    Game::Reset();
    UITest::TearDown();
  }
  lantern::Text* AddText(lantern::Object* parent, const std::string& name) {
    return parent->CreateChild(name)->AddComponent<lantern::Text>();
  }
  lantern::Slider* AddSlider(lantern::Object* parent, const std::string& name) {
    return parent->CreateChild(name)->AddComponent<lantern::Slider>();
  }
  // Built inactive so that every reference is filled before OnEnable runs its first refresh. Tests
  // set the player state they need and then activate the object.
  PanelInfo* MakeStrip() {
    lantern::Object* o = scene->CreateRoot("PanelInfo");
    o->SetActive(false);
    auto* info = o->AddComponent<PanelInfo>();
    info->Name = AddText(o, "Name");
    info->Level = AddText(o, "Lv");
    info->Coin = AddText(o, "Coin");
    info->Cash = AddText(o, "Cash");
    info->Stone = AddText(o, "Stone");
    info->Enegry = AddText(o, "Energy");
    info->EnegryTime = AddText(o, "EnergyTime");
    info->Exp = AddSlider(o, "Exp");
    info->Camp = AddSlider(o, "Camp");
    return info;
  }
  lantern::Scene* scene = nullptr;
};

TEST_F(PanelsTest, TheStripFollowsEveryChangeWhileShownAndCatchesUpWhenShownAgain) {
  auto& player = SystemData::PlayerData;
  player.PlayerName = "Ann";
  player.Level = 2;
  player.UpdateItemNums(A::Coin, 1234);
  player.UpdateItemNums(A::Cash, 10);
  player.UpdateItemNums(A::Energy, 37, 120);
  PanelInfo* info = MakeStrip();
  // The first refresh has to overwrite this, so the 37/120 below cannot be a leftover.
  info->Enegry->text = "untouched";
  info->gameObject()->SetActive(true);
  EXPECT_EQ(info->Name->text, "Ann");
  EXPECT_EQ(info->Level->text, "2");
  EXPECT_EQ(info->Coin->text, "1234");
  EXPECT_EQ(info->Cash->text, "10");
  EXPECT_EQ(info->Stone->text, "0");
  EXPECT_EQ(info->Enegry->text, "37/120");
  // 0.61 is what CampValue gives for a camp index of 0.
  EXPECT_NEAR(info->Camp->value(), 0.61f, 1e-5);

  // Each change shows at once, through the item and player events alone.
  struct Change {
    std::function<void()> make;
    lantern::Text* PanelInfo::*field;
    const char* shown;
  };
  lantern::Text *coin = info->Coin.get(), *cash = info->Cash.get(), *stone = info->Stone.get(),
                *energy = info->Enegry.get(), *level = info->Level.get();
  // The steps build on each other, so their order matters: Cash goes from 10 to 200, and 37 energy
  // plus 500 stops at the cap of 120 before the next step sets a count of 3 with a new cap of 150.
  const std::pair<std::function<void()>, std::pair<lantern::Text*, const char*>> changes[] = {
      {[&] { player.UpdateItemNums(A::Coin, 5); }, {coin, "5"}},
      {[&] { player.AddItem(A::Cash, 190); }, {cash, "200"}},
      {[&] { player.UpdateItemNums(A::Stone, 7); }, {stone, "7"}},
      {[&] { player.AddItem(A::Energy, 500); }, {energy, "120/120"}},
      {[&] { player.UpdateItemNums(A::Energy, 3, 150); }, {energy, "3/150"}},
      {[&] { player.SetLevel(9); }, {level, "9"}},
  };
  for (const auto& [make, expect] : changes) {
    make();
    EXPECT_EQ(expect.first->text, expect.second);
  }
  // At -5000 the whole-percent part is 0 and only the 0.11 offset is left.
  player.SetCampIndex(-5000);
  EXPECT_NEAR(info->Camp->value(), 0.11f, 1e-5);

  // Hidden, it stops listening; shown again, it reads the state afresh.
  info->gameObject()->SetActive(false);
  // The coin text must stay at the 5 from the table above; a subscription that outlived OnDisable
  // would turn it into 77 here.
  player.UpdateItemNums(A::Coin, 77);
  EXPECT_EQ(coin->text, "5");
  info->gameObject()->SetActive(true);
  EXPECT_EQ(coin->text, "77");
}

// Calls the static helpers directly, with no strip in the scene.
TEST_F(PanelsTest, BalanceAndExperienceSharesFromTheirRows) {
  EXPECT_NEAR(PanelInfo::CampValue(0), 0.61f, 1e-5);
  EXPECT_NEAR(PanelInfo::CampValue(-5000), 0.11f, 1e-5);
  // The value is not limited to 1: 10000 / 100 = 100 percent, plus the offset.
  EXPECT_NEAR(PanelInfo::CampValue(5000), 1.11f, 1e-5);
  EXPECT_NEAR(PanelInfo::CampValue(-5099), 0.11f, 1e-5);  // integer steps toward zero
  // Neighbouring floats near -214748 lie 1/64 apart, wider than the tolerance, so the expectation
  // repeats the formula instead of giving a decimal.
  EXPECT_NEAR(PanelInfo::CampValue(INT32_MIN), float((int64_t(INT32_MIN) + 5000) / 100) / 100.f + 0.11f,
              1e-3);

  Game::sheetPlayerLevel.Put({1, 100});
  Game::sheetPlayerLevel.Put({2, 300});
  Game::sheetPlayerLevel.Put({3, 300});  // no room between 2 and 3
  // Level 1 has no row before it and starts at 0, so 50 of 100 is half; level 2 runs from 100 to
  // 300, so 200 is half as well. 1000 and -10 lie outside their level and are clamped, level 3 has
  // no span and level 4 has no row.
  struct Case {
    int level, exp;
    float share;
  } cases[] = {{1, 50, 0.5f}, {2, 200, 0.5f}, {2, 1000, 1.f}, {3, 300, 1.f}, {4, 0, 1.f}, {1, -10, 0.f}};
  for (const auto& c : cases) EXPECT_NEAR(PanelInfo::ExpShare(c.level, c.exp), c.share, 1e-5) << c.level;
}

TEST_F(PanelsTest, TheEnergyCountdownRunsToTheNextPointAndIsEmptyWhenFull) {
  // Virtual time lets the test jump 30 s ahead without waiting.
  lantern::Clock::Get().SetVirtual(true);
  auto& player = SystemData::PlayerData;
  player.UpdateItemNums(A::Energy, 10, 100);
  player.EnegryTime = lantern::Clock::Get().Now() - std::chrono::seconds(18);  // 42 s to the next point
  PanelInfo* info = MakeStrip();
  info->gameObject()->SetActive(true);
  // Rounding up absorbs a short run: with 41.95 s left the text still reads 0:42, and with 11.9 s
  // left 0:12.
  Run(0.05);
  EXPECT_EQ(info->EnegryTime->text, "0:42");
  lantern::Clock::Get().Advance(30);
  Run(0.05);
  EXPECT_EQ(info->EnegryTime->text, "0:12");
  // No frame runs between this change and the check, so the energy event itself has to empty the
  // countdown. No cap is passed, and the 100 set earlier still decides that the item is full.
  player.UpdateItemNums(A::Energy, 100);
  EXPECT_EQ(info->EnegryTime->text, "");
}

// Builds the panel inactive, as MakeStrip does, and hands the page objects back through `pages` so
// a test can check which one is active. sliderLove stays unset, so the man's page is also
// exercised without its slider.
PanelIntro* MakeIntro(lantern::Scene* scene, std::vector<lantern::Object*>* pages) {
  lantern::Object* o = scene->CreateRoot("Panel_Intro");
  o->SetActive(false);
  auto* intro = o->AddComponent<PanelIntro>();
  for (int i = 0; i < PanelIntro::kPages; ++i) {
    pages->push_back(o->CreateChild("Page" + std::to_string(i)));
    intro->objIntro.emplace_back(pages->back());
  }
  auto text = [&](const char* name) { return o->CreateChild(name)->AddComponent<lantern::Text>(); };
  intro->Name = text("Name");
  intro->Lv = text("Lv");
  intro->ExpPercent = text("Exp");
  intro->HouseLv = text("HouseLv");
  intro->textLove = text("Love");
  intro->textLoveTitle = text("LoveTitle");
  intro->textHungry = text("Hungry");
  intro->textTired = text("Tired");
  intro->textStatu = {text("S0"), text("S1")};  // fewer than the man's five stats
  intro->imgFull = o->CreateChild("Full")->AddComponent<lantern::Image>();
  return intro;
}

// Walks the ring from page 0 to 4, 0, 1 and 2. Page 3 is never opened, so its name key gets no
// text.
TEST_F(PanelsTest, ProfilePagesWrapAndShowEachCharacter) {
  texts[9000760] = {"", "", "Ellie"};
  texts[9000780] = {"", "", "Nina"};
  texts[9003008] = {"", "", "Soulmates"};
  auto& player = SystemData::PlayerData;
  player.PlayerName = "Ann";
  player.Level = 1;
  player.Exp = 25;
  player.HouseLv = 4;
  Game::sheetPlayerLevel.Put({1, 100});
  auto& man = SystemData::ManData;
  man.Name = "Gil";
  man.Hungry = 150;
  man.Tired = 40;
  man.Love = 99999;
  man.Status = {5, 6, 7, 8, 9};
  // Rows 1 to 7 are left out, so the search has to step over gaps. The man's love is above both
  // caps and falls back to row 8.
  Game::sheetLoveLv.Put({0, 9003000, 500});
  Game::sheetLoveLv.Put({8, 9003008, 57000});

  std::vector<lantern::Object*> pages;
  PanelIntro* intro = MakeIntro(scene, &pages);
  intro->gameObject()->SetActive(true);
  EXPECT_EQ(intro->Name->text, "Ann");
  EXPECT_EQ(intro->Lv->text, "Lv.1");
  // Level 1 starts at 0 exp and ends at 100, so 25 exp is a quarter of the way.
  EXPECT_EQ(intro->ExpPercent->text, "25%");
  EXPECT_EQ(intro->HouseLv->text, "Lv.4");
  EXPECT_EQ(intro->imgFull->sprite, "role2/role2_0");
  EXPECT_TRUE(pages[0]->activeSelf());

  intro->OnClickSwitch(-1);  // from the player to the last neighbour
  EXPECT_EQ(intro->iIndex, 4);
  EXPECT_EQ(intro->Name->text, "Nina");
  EXPECT_EQ(intro->imgFull->sprite, "role6/role6_0");
  EXPECT_FALSE(pages[0]->activeSelf());
  EXPECT_TRUE(pages[4]->activeSelf());

  intro->OnClickSwitch(1);
  intro->OnClickSwitch(1);  // past the player to the man
  EXPECT_EQ(intro->iIndex, 1);
  EXPECT_EQ(intro->Name->text, "Gil");
  EXPECT_EQ(intro->textHungry->text, "75%");
  EXPECT_EQ(intro->textTired->text, "40%");
  // Love above every row's cap reads against the last row.
  EXPECT_EQ(intro->textLoveTitle->text, "Soulmates");
  EXPECT_EQ(intro->textLove->text, "99999 / 57000");
  EXPECT_EQ(intro->textStatu[0]->text, "5");
  EXPECT_EQ(intro->textStatu[1]->text, "6");

  intro->OnClickSwitch(1);
  EXPECT_EQ(intro->Name->text, "Ellie");
}

// The sheets are empty after the reset in SetUp, so the love search finds neither a matching row
// nor row 8.
TEST_F(PanelsTest, TheManPageWithoutLoveRowsKeepsItsLoveFields) {
  std::vector<lantern::Object*> pages;
  PanelIntro* intro = MakeIntro(scene, &pages);
  intro->textLove->text = "kept";
  // Set before activation, so the first refresh opens the man's page directly.
  intro->iIndex = 1;
  intro->gameObject()->SetActive(true);
  EXPECT_FALSE(PanelIntro::GetLoveData());
  EXPECT_EQ(intro->textLove->text, "kept");
  // Hunger is still written, which shows that missing love rows skip only the love fields.
  EXPECT_EQ(intro->textHungry->text, "0%");
}

TEST_F(PanelsTest, TheBagShowsOrdinaryItemsHeldAndNoCurrencies) {
  auto& player = SystemData::PlayerData;
  // Each of these is held 5 times, so it is the kind of item that hides it and not the count. Item
  // 2011010 below is the opposite case: an ordinary item held 0 times.
  for (int id : {A::Coin, A::Cash, A::Energy, A::ETicket, A::Stone}) player.UpdateItemNums(id, 5);
  player.UpdateItemNums(2010110, 3);
  player.UpdateItemNums(2011010, 0);
  player.UpdateItemNums(2020010, 1);

  lantern::Object* o = scene->CreateRoot("Panel_Bag");
  o->SetActive(false);
  auto* bag = o->AddComponent<PanelBag>();
  lantern::Object* content = o->CreateChild("Content");
  lantern::Object* templ = content->CreateChild("G_Item");
  // The template lies under the same content object as its copies but never enters Items, so it is
  // neither counted nor placed.
  templ->SetActive(false);
  auto* view = templ->AddComponent<G_Item>();
  view->TextNum = templ->CreateChild("Num")->AddComponent<lantern::Text>();
  bag->ParentItem = content;
  bag->objInstantiate = templ;
  bag->objEmpty = o->CreateChild("Empty");
  o->SetActive(true);

  // Hidden entries have views too, so the sizes match although only two views are active.
  ASSERT_EQ(bag->Items.size(), player.Items.size());
  std::vector<std::string> shown;
  for (G_Item* v : bag->Items)
    if (v->gameObject()->activeSelf()) shown.push_back(v->gameObject()->name() + " " + v->TextNum->text);
  EXPECT_EQ(shown, (std::vector<std::string>{"G_Item_2010110 x3", "G_Item_2020010 x1"}));
  EXPECT_FALSE(bag->objEmpty->activeSelf());
}

// Tests the rule by itself: a currency stays hidden at a count of 10, and an ordinary item appears
// from a count of 1.
TEST_F(PanelsTest, ABagOfCurrenciesOnlyShowsNoView) {
  for (int id : {A::Coin, A::Cash, A::Energy, A::ETicket, A::Stone})
    EXPECT_FALSE(PanelBag::Shown(id, 10)) << id;
  EXPECT_FALSE(PanelBag::Shown(2010110, 0));
  EXPECT_TRUE(PanelBag::Shown(2010110, 1));
}

}  // namespace
