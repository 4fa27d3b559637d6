/*
 * Exercises the player record and its parts through a shared fixture: item counts and caps, login
 * filling, dates, camp shares, story marks and the man's data. The tests build a fresh object,
 * feed it a reply record or single values, and read the fields back. Event checks go through the
 * fixture's raised map, which counts by event name and stays empty until MakeUIRoot has been
 * called, so that call has to come before the changes to be counted.
 */
#include "game/base/player_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/log/log.h"
#include "game/base/date_text.h"
#include "game/base/localization.h"
#include "game/shell/testing/shell_fixture.h"

namespace {

using Player = ShellFixture;

TEST_F(Player, AddItemKeepsCapsAndLetsUncappedCountsGoNegative) {
  struct Case {
    const char* what;
    bool held;
    int nums, cap, add, expect;
  } cases[] = {
      {"capped loss stops at 0", true, 3, 10, -5, 0},
      {"uncapped loss goes negative", true, 3, 0, -5, -2},
      {"capped gain stops at the cap", true, 8, 10, 5, 10},
      {"gain on a count above the cap keeps it", true, 15, 10, 1, 15},
      {"loss on a count above the cap", true, 15, 10, -2, 13},
      {"uncapped gain", true, 3, 0, 4, 7},
      {"item never received gets an entry", false, 0, 0, 2, 2},
      {"sum beyond the int range is held at its end", true, 2147483000, 0, 2000, 2147483647},
  };
  for (const Case& c : cases) {
    PlayerData p;
    // A case that is not held skips this call, so AddItem has to create the entry itself.
    if (c.held) p.UpdateItemNums(7, c.nums, c.cap);
    p.AddItem(7, c.add);
    EXPECT_EQ(p.GetItemNums(7), c.expect) << c.what;
    EXPECT_EQ(p.Items.count(7), 1u) << c.what;
  }
}

TEST_F(Player, EnergyGainsStopAtTheProfileCapAndTheCapStaysWhenNotGiven) {
  PacketDefine::PacketPlayer profile;
  profile.energy = 118;
  profile.energy_upper_bound = 120;
  PlayerData p;
  p.UpdatePlayerDataByLogin(profile);
  // 118 + 5 would be 123, so the profile's bound of 120 cuts it. This shows that login set the cap
  // as well as the count.
  p.AddItem(Define::AssignItem::Energy, 5);
  EXPECT_EQ(p.GetItemNums(Define::AssignItem::Energy), 120);
  p.UpdateItemNums(Define::AssignItem::Energy, 50, -1);  // no cap change
  EXPECT_EQ(p.GetItem(Define::AssignItem::Energy)->MaxNums, 120);
  p.UpdateItemNums(Define::AssignItem::Energy, 50, 0);  // 0 is no cap change either
  EXPECT_EQ(p.GetItem(Define::AssignItem::Energy)->MaxNums, 120);
}

TEST_F(Player, FullnessAndEnoughness) {
  PlayerData p;
  p.UpdateItemNums(1, 4);     // held, no cap
  p.UpdateItemNums(2, 4, 5);  // below its cap
  p.UpdateItemNums(3, 5, 5);  // at its cap
  // Without a cap MaxNums is 0, and 4 >= 0 counts as full.
  EXPECT_TRUE(p.IsItemFull(1));
  EXPECT_FALSE(p.IsItemFull(2));
  EXPECT_TRUE(p.IsItemFull(3));
  EXPECT_FALSE(p.IsItemFull(99));  // never received
  EXPECT_TRUE(p.IsItemEnough(2, 4));
  EXPECT_FALSE(p.IsItemEnough(2, 5));
  EXPECT_TRUE(p.IsItemEnough(99, 0));
  EXPECT_EQ(p.GetItem(99), nullptr);
  EXPECT_EQ(p.GetItemNums(99), 0);
}

TEST_F(Player, CampSharesTruncateTowardZero) {
  struct Case {
    int index;
    double light, dark;
  } cases[] = {{150, 51, 48}, {-150, 48, 51}, {0, 50, 50}, {5000, 100, 0}, {-5000, 0, 100}, {-5099, 0, 100}};
  // Worked through for -150: light is 4850 / 100 = 48 and dark is 5150 / 100 = 51, so the shares
  // need not add up to 100. For -5099, light is -99 / 100, which integer division turns into 0 and
  // not -1.
  for (const Case& c : cases) {
    PlayerData p;
    p.CampIndex = c.index;
    EXPECT_EQ(p.GetCampLight(), c.light) << c.index;
    EXPECT_EQ(p.GetCampDark(), c.dark) << c.index;
  }
}

TEST_F(Player, ItemEventsFollowTheItemAndNeedTheUIRoot) {
  PlayerData p;
  p.UpdateItemNums(Define::AssignItem::Coin, 1);
  EXPECT_TRUE(raised.empty());  // no UI root yet
  MakeUIRoot();
  // Coin, Cash, Energy and Stone have events of their own. ETicket and 2010001 share the general
  // one, which is why "Item" is expected twice.
  p.UpdateItemNums(Define::AssignItem::Coin, 1);
  p.UpdateItemNums(Define::AssignItem::Cash, 1);
  p.UpdateItemNums(Define::AssignItem::Energy, 1);
  p.UpdateItemNums(Define::AssignItem::Stone, 1);
  p.UpdateItemNums(Define::AssignItem::ETicket, 1);
  p.AddItem(2010001, 1);
  p.SetCampIndex(10);
  p.SetLevel(3);
  EXPECT_EQ((std::map<std::string, int>{
                {"Coin", 1}, {"Cash", 1}, {"Energy", 1}, {"Stone", 1}, {"Item", 2}, {"Camp", 1}, {"Lv", 1}}),
            raised);
  EXPECT_EQ(p.CampIndex, 10);
  EXPECT_EQ(p.Level, 3);
}

TEST_F(Player, FoodAndGiftListsKeepTableOrderAndSkipItemsWithoutRows) {
  // Supplies the item rows by rule: even ids are food, multiples of 3 are gifts, 12 is both, and 5
  // has no row.
  Items::FindRow = [](int id) -> std::optional<ItemRow> {
    if (id == 5) return std::nullopt;
    ItemRow r;
    r.pkey = id;
    r.IsFood = id % 2 == 0;
    r.IsGift = id % 3 == 0;
    return r;
  };
  PlayerData p;
  // Item 4 is added with a count of 0 and still has to be listed as food.
  for (int id : {12, 4, 5, 9, 3, 2}) p.UpdateItemNums(id, id == 4 ? 0 : 1);
  lantern::LogCapture log;
  // The expected order is the order of insertion, not of the ids.
  EXPECT_EQ((std::vector<int>{12, 4, 2}), p.GetFoodList());
  EXPECT_EQ((std::vector<int>{12, 9, 3}), p.GetGiftList());
  EXPECT_TRUE(log.Contains("Get Food Item ID:5 Data Null"));
  EXPECT_TRUE(log.Contains("Get Gift Item ID:5 Data Null"));
  EXPECT_FALSE(p.GetItem(5)->data.has_value());
  EXPECT_EQ(p.GetItem(12)->data->pkey, 12);
}

TEST_F(Player, LoginProfileFillsFieldsDatesAndCurrenciesInOrder) {
  MakeUIRoot();
  PacketDefine::PacketPlayer pr;
  pr.id = 42;
  pr.playername = "Ann";
  pr.level = 7;
  pr.exp = 300;
  pr.days = 3;
  pr.campindex = -20;
  pr.status = 1;
  pr.trash_num = 2;
  pr.house_lv = 4;
  pr.is_suicide = true;
  pr.energy_time = "2026-12-23 10:00:00";
  pr.created_at = "2026-01-02T03:04:05Z";
  pr.updated_at = "not a date";
  pr.suicide_time = "";
  pr.game_coin = 100;
  pr.shop_coin = 50;
  pr.energy = 30;
  pr.energy_upper_bound = 60;
  pr.energy_ticket = 2;
  PlayerData p;
  lantern::LogCapture log;
  p.UpdatePlayerDataByLogin(pr);
  EXPECT_EQ(p.ID, 42);
  EXPECT_EQ(p.PlayerName, "Ann");
  EXPECT_EQ(p.Level, 7);
  EXPECT_EQ(p.Exp, 300);
  EXPECT_EQ(p.Days, 3);
  EXPECT_EQ(p.CampIndex, -20);
  EXPECT_EQ(p.Status, 1);
  EXPECT_EQ(p.TrashNum, 2);
  EXPECT_EQ(p.HouseLv, 4);
  EXPECT_TRUE(p.IsSuicide);
  EXPECT_EQ(p.EnergyTime, *ParseDateTime("2026-12-23 10:00:00"));
  EXPECT_EQ(p.Created_At, *ParseDateTime("2026-01-02 03:04:05Z"));
  EXPECT_EQ(p.Updated_At, lantern::WallTime{});  // unreadable: left as it was
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, "updated_at"));
  EXPECT_FALSE(p.SuicideTime.has_value());  // empty: not parsed
  std::vector<int> order;
  for (auto& [id, item] : p.Items) order.push_back(id);
  EXPECT_EQ((std::vector<int>{Define::AssignItem::Coin, Define::AssignItem::Cash, Define::AssignItem::Energy,
                              Define::AssignItem::ETicket}),
            order);
  EXPECT_EQ(p.GetItemNums(Define::AssignItem::Cash), 50);
  EXPECT_EQ(p.GetItem(Define::AssignItem::Energy)->MaxNums, 60);
  EXPECT_EQ(p.GetItemNums(Define::AssignItem::ETicket), 2);
  EXPECT_EQ(raised["Coin"], 1);
  EXPECT_EQ(raised["Item"], 1);  // the e-ticket
}

// Taipei's zone (eight hours ahead of universal time, no summer time) for
// one test, written so that it needs no zone database.
class TaipeiZone {
 public:
  TaipeiZone() {
    // The value is copied into a string at once, because the pointer from getenv may no longer be
    // valid after setenv.
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    // In this notation the sign is reversed: -8 means eight hours ahead of universal time. tzset
    // makes the C library pick up the change.
    setenv("TZ", "CST-8", 1);
    tzset();
  }
  ~TaipeiZone() {
    // A TZ that was not set before is removed again, since an empty value would not be the same
    // state. Being in the destructor, this also runs when a failed ASSERT leaves the test early.
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST_F(Player, ReplyDateTimesAreUniversalTimeAndShowInLocalTime) {
  // Has to live until the end of the test, as the formatting below depends on it.
  TaipeiZone zone;
  PacketDefine::PacketPlayer pr;
  pr.energy_time = "2026-12-29 16:30:00";
  pr.suicide_time = "2026-12-29 20:00:00";
  pr.created_at = "2026-12-29T20:00:00Z";
  PlayerData p;
  p.UpdatePlayerDataByLogin(pr);
  ASSERT_TRUE(p.SuicideTime.has_value());
  // Without a zone mark the server's texts are universal time, as with one.
  EXPECT_EQ(*p.SuicideTime, p.Created_At);
  // The seconds since 1970 pin the moment itself, apart from any zone or text form: 2026-12-29
  // 20:00 universal time.
  EXPECT_EQ(std::chrono::system_clock::to_time_t(*p.SuicideTime), 1798574400);
  // Shown in the player's zone: the next morning in Taipei.
  EXPECT_EQ(FormatDateTime(*p.SuicideTime), "2026-12-30 04:00:00");
  EXPECT_EQ(FormatDateTime(p.EnergyTime), "2026-12-30 00:30:00");
}

TEST_F(Player, TrashPacksStagesAndTheMansPicture) {
  PlayerData p;
  p.AddTrash(2);
  p.AddTrash(-5);
  EXPECT_EQ(p.TrashNum, 0);
  EXPECT_FALSE(p.IsPackShow(3));  // hidden list not known yet
  p.HidePacks = std::vector<int>{3};
  EXPECT_FALSE(p.IsPackShow(3));
  EXPECT_TRUE(p.IsPackShow(4));
  EXPECT_EQ(p.GetStageStatu(1000010), Define::StageStatu::Lock);
  p.Stages[1000010] = Define::StageStatu::Finish;
  EXPECT_EQ(p.GetStageStatu(1000010), Define::StageStatu::Finish);
  // The two values lie on either side of the limit 1002010, which itself already gives the second
  // picture.
  p.myStory.lastStage = 1002000;
  EXPECT_EQ(p.GetManSpriteName(), "role3_1");
  p.myStory.lastStage = 1002010;
  EXPECT_EQ(p.GetManSpriteName(), "role3_0");
}

TEST_F(Player, TutorialMarkLoadsOnceAndEndsPastTheFirstChapter) {
  LocalStore::SetInt("Tutorial", 1000040);
  Story s;
  EXPECT_EQ(s.GetTutorial(), 1000040);
  // A change in the store after the first read must not reach s, which keeps the mark it has
  // loaded.
  LocalStore::SetInt("Tutorial", 1000050);
  EXPECT_EQ(s.GetTutorial(), 1000040);  // loaded already
  s.lastStage = Define::Project::Chapter1Stage1 + 10;
  EXPECT_EQ(s.GetTutorial(), -1);
  EXPECT_EQ(LocalStore::GetInt("Tutorial"), 1000050);  // -1 is kept in memory only
  Story fresh;
  LocalStore::DeleteKey("Tutorial");
  // With no stored key the tutorial begins at the first stage.
  EXPECT_EQ(fresh.GetTutorial(), Define::Project::FirstStageID);
  fresh.SetTutorial(1000030);
  fresh.SetPreStage(1000020);
  EXPECT_EQ(LocalStore::GetInt("Tutorial"), 1000030);
  EXPECT_EQ(LocalStore::GetInt("PreStage"), 1000020);
}

TEST_F(Player, ManKeepsHisNameForTheHoldPlaceholderAndCapsLove) {
  MakeUIRoot();
  ManData m;
  m.Name = "Gil";
  PacketDefine::PacketPlayer pr;
  // The exact text "Hold" leaves the name alone; "Holden" further down, which merely starts with
  // it, is taken as a name.
  pr.manname = "Hold";
  pr.good_pt = 60000;
  pr.hungry_pt = 20;
  pr.tired_pt = 30;
  pr.int_pt = 1, pr.power_pt = 2, pr.dex_pt = 3, pr.moral_pt = 4, pr.charming_pt = 5;
  pr.rest_status = 2;
  pr.man_clothes1 = 11, pr.man_clothes2 = 12, pr.man_clothes3 = 13;
  m.UpdateManData(pr);
  EXPECT_EQ(m.Name, "Gil");
  EXPECT_EQ(m.Love, Define::Project::MaxMaxLove);
  EXPECT_EQ(m.Hungry, 20);
  EXPECT_EQ(m.Tired, 30);
  EXPECT_EQ((std::array<int, 5>{1, 2, 3, 4, 5}), m.Status);
  EXPECT_TRUE(m.isSleep);
  EXPECT_EQ(m.iSkin, 11);
  EXPECT_EQ(m.iBack, 13);
  EXPECT_GT(raised["Man"], 0);
  pr.manname = "Holden";
  m.UpdateManData(pr);
  EXPECT_EQ(m.Name, "Holden");
  m.UpdateManLove(56999);
  EXPECT_EQ(m.Love, 56999);

  PacketDefine::ManStatu st;
  st.int_pt = 9, st.hungry_pt = 1, st.tired_pt = 2;
  // The overload for an action result overwrites the values: int_pt 1 becomes 9 and hungry_pt 20
  // becomes 1.
  m.UpdateManData(st);
  EXPECT_EQ(m.Status[0], 9);
  EXPECT_EQ(m.Hungry, 1);
  m.UpdateManState(int(Define::ManState::Sick), 30.5);
  EXPECT_EQ(m.State, Define::ManState::Sick);
  EXPECT_EQ(m.NextRefreshTime, 30.5);

  // Earlier calls have already raised the event, so the count is taken here and compared, not
  // tested against 0.
  int before = raised["Man"];
  PacketDefine::WearClothes w;
  w.clothes_1 = 21, w.clothes_2 = 22, w.clothes_3 = 23;
  m.SetWear(w);
  EXPECT_EQ(m.iHead, 22);
  EXPECT_EQ(raised["Man"], before);  // wearing raises nothing
}

}  // namespace
