/*
 * Tests the data service's rules against an in-memory store and a settable device description. The
 * fixture installs both before each test and resets the static account fields that would otherwise
 * carry over. Tests then call SystemData directly, either through its static methods or on the
 * fixture's own object, and check three places: the fields in memory, the store's two maps and its
 * write count. Time comes from the engine clock, so expected times are computed from the same
 * clock the code reads.
 */
#include "game/base/system_data.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/base/date_text.h"
#include "game/base/device_facts.h"
#include "game/shell/testing/shell_fixture.h"

namespace {

// A store that counts the writes it is asked for, with its plain and
// protected parts apart.
class CountingStore : public LocalStoreBackend {
 public:
  // Tests fill and read these maps directly, which bypasses both the write count and the values
  // SystemData holds in memory.
  std::map<std::string, std::string> plain, secret;
  // Counts the set calls of both parts; deletions are not counted.
  int writes = 0;
  bool HasKey(const std::string& k) override { return plain.count(k) > 0; }
  std::string GetString(const std::string& k, const std::string& d) override {
    return plain.count(k) ? plain[k] : d;
  }
  // std::stoi throws on text that does not start with a number, so a test that plants an integer
  // key must give it digits.
  int GetInt(const std::string& k, int d) override { return plain.count(k) ? std::stoi(plain[k]) : d; }
  void SetString(const std::string& k, const std::string& v) override { ++writes, plain[k] = v; }
  void SetInt(const std::string& k, int v) override { ++writes, plain[k] = std::to_string(v); }
  void DeleteKey(const std::string& k) override { plain.erase(k); }
  void DeleteAll() override { plain.clear(), secret.clear(); }
  std::string GetSecret(const std::string& k, const std::string& d) override {
    return secret.count(k) ? secret[k] : d;
  }
  void SetSecret(const std::string& k, const std::string& v) override { ++writes, secret[k] = v; }
  void DeleteSecret(const std::string& k) override { secret.erase(k); }
};

class Data : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The raw pointer is taken before the move, because LocalStore owns the backend afterwards. It
    // is valid only while this backend stays installed.
    auto s = std::make_unique<CountingStore>();
    store = s.get();
    LocalStore::SetBackend(std::move(s));
    // These fields are static and keep the values of the previous test. SaveLinkCode and
    // SavePassword compare with them, so leftovers would change which writes happen.
    SystemData::Link_Code = -1;
    SystemData::Password.clear();
    SystemData::Device.clear();
    SystemData::OSVersion.clear();
    // The hook returns the fixture's current device on each call, so a test can change the device
    // after setup and the next read sees it.
    DeviceFacts::Read = [this] { return device; };
    device = {"Linux OS 6.1.0-18-amd64 / Debian", "0123456789abcdef0123456789abcdef",
              lantern::device::SystemLanguage::English};
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be cleared before the fixture is destroyed.
    DeviceFacts::Read = nullptr;
    ShellFixture::TearDown();
  }
  CountingStore* store = nullptr;
  DeviceFacts device;
  SystemData data;  // a live object without a scene is enough for its rules
};

// Each row gives the stage reached so far, the reported id, and the stage and chapter expected
// afterwards. The first row moves from 1000070 to 1001010, and its chapter is 1100000 + 1001 * 10
// - 10000 = 1100010.
TEST_F(Data, StageProgressMovesOnlyToLaterMainStages) {
  struct Case {
    int last, id, expect_stage, expect_chapter;
  } cases[] = {
      {1000070, 1001010, 1001010, 1100010},  // a new chapter
      {1000010, 1000020, 1000020, 1100000},  // the first chapter's stages
      {1000070, 1001101, 1000070, 1100000},  // last three digits above 100
      {1000010, 1000010, 1000010, 1100000},  // not above the first stage
      {1001030, 1001020, 1001030, 1100000},  // behind the furthest stage
      {1000010, 1201010, 1000010, 1100000},  // beyond the main story
      {1001020, 1001020, 1001020, 1100010},  // the same stage again
  };
  for (const Case& c : cases) {
    // A fresh PlayerData puts the chapter back to 1100000. Only lastStage is set by hand, so the
    // row starting at 1001030 still expects 1100000 when nothing moves, while repeating 1001020
    // passes the >= test and recomputes the chapter to 1100010.
    SystemData::PlayerData = PlayerData();
    SystemData::PlayerData.myStory.lastStage = c.last;
    SystemData::CheckStageProgress(c.id);
    EXPECT_EQ(SystemData::PlayerData.myStory.lastStage, c.expect_stage) << c.id;
    EXPECT_EQ(SystemData::PlayerData.myStory.lastChapter, c.expect_chapter) << c.id;
  }
}

// Entries with status 0 or -1 are skipped entirely: the finished stage 1000020 keeps its state,
// and 1000030 and 1000050 get no entry. The others are stored, and 1001010 is the furthest of
// them, so it is the stage in the log line.
TEST_F(Data, AllStagesNeverLowerAStageAndLogTheProgress) {
  SystemData::PlayerData.Stages[1000020] = Define::StageStatu::Finish;
  lantern::LogCapture log;
  SystemData::SaveAllStages({{1000020, 0}, {1000030, 0}, {1000040, 2}, {1001010, 1}, {1000050, -1}});
  auto& st = SystemData::PlayerData.Stages;
  EXPECT_EQ(st[1000020], Define::StageStatu::Finish);
  // Uses count, because indexing the map would create the very entry whose absence is checked.
  EXPECT_EQ(st.count(1000030), 0u);
  EXPECT_EQ(st.count(1000050), 0u);
  EXPECT_EQ(st[1000040], Define::StageStatu::Finish);
  EXPECT_EQ(st[1001010], Define::StageStatu::UnLock);
  EXPECT_TRUE(log.Contains("_目前主線進度: Chapter.1100010 Stage.1001010"));
}

// The furthest stage and chapter a fresh login reads from the stage list: the
// furthest main stage the player has opened or finished, whatever the server
// still keeps open.
TEST_F(Data, AllStagesReadTheFurthestChapterFromOpenAndFinishedStages) {
  using Stages = std::vector<PacketDefine::Stage>;
  Stages every_main_stage_finished;
  // Status 2 is the finished state. The last id, 1002020, gives chapter 1100000 + 1002 * 10 -
  // 10000 = 1100020.
  for (int id : {1000010, 1000020, 1000030, 1000040, 1000050, 1000060, 1000070, 1001010, 1001020, 1001030,
                 1001040, 1001050, 1002010, 1002020})
    every_main_stage_finished.push_back({id, 2});
  Stages last_finished_then_side_stage_open = every_main_stage_finished;
  // 1201010 lies above 1200999, so its state is stored but it does not move the furthest stage,
  // even though it is the only open one.
  last_finished_then_side_stage_open.push_back({1201010, 1});
  struct Case {
    const char* what;
    Stages stages;
    int expect_stage, expect_chapter;
  } cases[] = {
      {"the last main stage finished, a side stage open", last_finished_then_side_stage_open, 1002020,
       1100020},
      {"every main stage finished, nothing open", every_main_stage_finished, 1002020, 1100020},
      {"inside chapter 1", {{1000070, 2}, {1001010, 2}, {1001020, 1}}, 1001020, 1100010},
      {"a chapter's last stage finished, the next not out yet",
       {{1001040, 2}, {1001050, 2}},
       1001050,
       1100010},
      {"finished and open out of order", {{1001030, 1}, {1002010, 2}, {1001020, 2}}, 1002010, 1100020},
      {"only side stages",
       {{1201010, 2}, {1001101, 2}},
       Define::Project::FirstStageID,
       Define::Project::FirstChapterID},
      {"a new player", {{1000010, 1}}, Define::Project::FirstStageID, Define::Project::FirstChapterID},
  };
  for (const Case& c : cases) {
    // Progress only moves forward, so each case needs new player data. In the out-of-order case
    // 1001030 and then 1002010 move it, and the later 1001020 is ignored as lower.
    SystemData::PlayerData = PlayerData();
    SystemData::SaveAllStages(c.stages);
    EXPECT_EQ(SystemData::PlayerData.myStory.lastStage, c.expect_stage) << c.what;
    EXPECT_EQ(SystemData::PlayerData.myStory.lastChapter, c.expect_chapter) << c.what;
  }
}

TEST_F(Data, AllItemsLeaveTheProfileCurrenciesAlone) {
  // A starting count of 10 makes a wrongly applied 99 visible.
  SystemData::PlayerData.UpdateItemNums(Define::AssignItem::Coin, 10);
  SystemData::SaveAllItems({{Define::AssignItem::Energy, 99},
                            {Define::AssignItem::Coin, 99},
                            {Define::AssignItem::Cash, 99},
                            {Define::AssignItem::ETicket, 4},
                            {2010001, 3}});
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(Define::AssignItem::Coin), 10);
  // Neither currency was set beforehand, so a count of 0 shows that the skipped items do not even
  // get an empty entry.
  EXPECT_EQ(SystemData::PlayerData.Items.count(Define::AssignItem::Energy), 0u);
  EXPECT_EQ(SystemData::PlayerData.Items.count(Define::AssignItem::Cash), 0u);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(Define::AssignItem::ETicket), 4);
  EXPECT_EQ(SystemData::PlayerData.GetItemNums(2010001), 3);
}

// Saves the login three times with different remaining times: -1 for no running action, 30
// seconds, and a value far beyond any real duration.
TEST_F(Data, LoginSetsTheActionEndOnlyWhenAnActionRuns) {
  PacketDefine::LoginData login;
  login.daily_bonus = 2;
  login.cat_level = 3;
  login.train_id = 5001;
  login.train_time_left = -1;
  login.man_status = int(Define::ManState::Away);
  login.next_refresh_man_status_time = 90;
  login.user_profile.manname = "Gil";
  SystemData::SaveLoginData(login);
  // A reference, so the checks after the later saves see the updated data.
  auto& p = SystemData::PlayerData;
  EXPECT_EQ(p.ActionID, 5001);
  EXPECT_EQ(p.ActionEndTime, lantern::WallTime{});
  EXPECT_EQ(p.DailyBonus, 2);
  EXPECT_EQ(p.CatLv, 3);
  EXPECT_EQ(SystemData::ManData.Name, "Gil");
  EXPECT_EQ(SystemData::ManData.State, Define::ManState::Away);
  EXPECT_EQ(SystemData::ManData.NextRefreshTime, 90);
  login.train_time_left = 30;
  SystemData::SaveLoginData(login);
  // Exact equality holds only while nothing advances the clock between the save and this check.
  EXPECT_EQ(p.ActionEndTime, lantern::Clock::Get().Now() + std::chrono::seconds(30));
  login.train_time_left = 1e30f;  // absurd durations stay within range
  SystemData::SaveLoginData(login);
  // Checks only that the end lies ahead, since a conversion that overflowed could land in the
  // past.
  EXPECT_GT(p.ActionEndTime, lantern::Clock::Get().Now());
}

TEST_F(Data, LinkCodeIsWrittenOnlyWhenItChanges) {
  // Memory starts at -1 from SetUp, so the first code is written.
  SystemData::SaveLinkCode(1234);
  EXPECT_EQ(store->writes, 1);
  SystemData::SaveLinkCode(1234);
  EXPECT_EQ(store->writes, 1);
  SystemData::SaveLinkCode(5678);
  EXPECT_EQ(store->writes, 2);
  EXPECT_EQ(store->plain["LinkCode"], "5678");
  EXPECT_EQ(SystemData::Link_Code, 5678);
  // -1 is "none": storing it over none still writes.
  SystemData::Link_Code = -1;
  SystemData::SaveLinkCode(-1);
  EXPECT_EQ(store->writes, 3);
}

TEST_F(Data, PasswordGoesToTheProtectedStoreOnly) {
  // The capture must begin before the first save, so that the loop at the end sees every line
  // logged while the password was handled.
  lantern::LogCapture log;
  SystemData::SavePassword("");
  EXPECT_EQ(store->writes, 0);  // both empty
  SystemData::SavePassword("s3cret!");
  EXPECT_EQ(store->secret["Password"], "s3cret!");
  EXPECT_EQ(store->plain.count("Password"), 0u);
  // The current password is still set, so the both-empty shortcut does not apply and the empty
  // text replaces it.
  SystemData::SavePassword("");  // clearing a set password is a write
  EXPECT_EQ(store->secret["Password"], "");
  for (auto& line : log.Texts()) EXPECT_EQ(line.find("s3cret!"), std::string::npos) << line;
}

// Loads three times: from a filled store, from an empty one, and with a talk time that cannot be
// parsed.
TEST_F(Data, LoadDataReadsDeviceKeysAndTalkWithTime) {
  store->plain["LinkCode"] = "77";
  store->secret["Password"] = "pw";
  store->plain["TalkWithTime"] = "2027-01-01 08:30:00";
  data.LoadData();
  EXPECT_EQ(SystemData::Device, "Linux");
  EXPECT_EQ(SystemData::OSVersion, "6.1.0-18-amd64");
  EXPECT_EQ(SystemData::DeviceUDID, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(SystemData::Link_Code, 77);
  EXPECT_EQ(SystemData::Password, "pw");
  EXPECT_EQ(data.timeTalkWith, *ParseDateTime("2027-01-01 08:30:00"));
  // No language is stored, so this comes from the fixture's English device.
  EXPECT_EQ(data.Language, Define::Language::Eng);

  // Memory still holds 77 and "pw" here, so the next load must overwrite them with the defaults.
  store->plain.clear();
  store->secret.clear();
  data.LoadData();
  EXPECT_EQ(SystemData::Link_Code, -1);
  EXPECT_EQ(SystemData::Password, "");
  EXPECT_EQ(data.timeTalkWith, lantern::Clock::Get().Now());

  store->plain["TalkWithTime"] = "soon";
  lantern::LogCapture log;
  data.LoadData();
  EXPECT_EQ(data.timeTalkWith, lantern::Clock::Get().Now());
  EXPECT_TRUE(log.Contains(lantern::LogLevel::Warning, "TalkWithTime"));
}

TEST_F(Data, SavedTalkWithTimeReadsBackSixHoursOn) {
  data.SaveTalkWithTime();
  auto expect = lantern::Clock::Get().Now() + std::chrono::hours(6);
  EXPECT_EQ(data.timeTalkWith, expect);
  // timeTalkWith belongs to one object, so a second object can get the value only through the
  // store.
  SystemData other;
  other.LoadData();
  // The stored text keeps whole seconds.
  EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(other.timeTalkWith),
            std::chrono::floor<std::chrono::seconds>(expect));
}

TEST_F(Data, SystemInfoSplitsTheDescriptionAtSpaces) {
  // Leading and repeated spaces make no empty pieces. Only "Plan9" and "OS" result, so there is no
  // third piece for the version.
  device.osDescription = "  Plan9   OS  ";
  SystemData::OSVersion = "old";
  SystemData::GetSystemInfo();
  EXPECT_EQ(SystemData::Device, "Plan9");
  EXPECT_EQ(SystemData::OSVersion, "old");  // fewer than three pieces
}

// The rows derive the language from the locale: Chinese splits into simplified and traditional by
// region or script, and everything else gives English. "zhx_CN" shows that merely starting with
// "zh" is not enough.
TEST_F(Data, LanguageComesFromTheStoreElseFromTheDevice) {
  struct Case {
    const char* locale;
    std::string expect;
  } cases[] = {
      {"zh_CN.UTF-8", Define::Language::Chs},
      {"zh_SG", Define::Language::Chs},
      {"zh_TW.UTF-8", Define::Language::Cht},
      {"zh_HK", Define::Language::Cht},
      {"zh-Hant-TW", Define::Language::Cht},
      {"zh-Hans", Define::Language::Chs},
      {"ja_JP.UTF-8", Define::Language::Eng},
      {"en_GB", Define::Language::Eng},
      {"", Define::Language::Eng},
      {"zhx_CN", Define::Language::Eng},
  };
  for (const Case& c : cases) {
    device.language = lantern::device::LanguageFromLocale(c.locale);
    data.LoadLanguage();
    EXPECT_EQ(data.Language, c.expect) << c.locale;
  }
  EXPECT_EQ(store->plain.count("Language"), 0u);  // the derived value is not stored
  data.SaveLanguage(Define::Language::Chs);
  // The device now says English, so a Chinese result can come only from the store.
  device.language = lantern::device::SystemLanguage::English;
  data.LoadLanguage();
  EXPECT_EQ(data.Language, Define::Language::Chs);
  EXPECT_EQ(store->plain["Language"], Define::Language::Chs);
}

TEST_F(Data, ClearPlayerPrefsForgetsTheAccountKeysButNotMemory) {
  SystemData::SaveLinkCode(12);
  SystemData::SavePassword("pw");
  data.SaveTalkWithTime();
  // Tutorial and PreStage are written by their literal names, as ClearPlayerPrefs deletes them by
  // the same literals.
  LocalStore::SetInt("Tutorial", 1000030);
  LocalStore::SetInt("PreStage", 1000020);
  // The music setting and the language are not account keys and must survive the clearing.
  LocalStore::SetInt("MusicMute", 1);
  data.SaveLanguage(Define::Language::Cht);
  SystemData::ClearPlayerPrefs();
  for (const char* k : {"LinkCode", "TalkWithTime", "Tutorial", "PreStage"})
    EXPECT_FALSE(LocalStore::HasKey(k)) << k;
  // Checked on the secret map itself, because this store's HasKey looks only at the plain part.
  EXPECT_EQ(store->secret.count("Password"), 0u);
  EXPECT_TRUE(LocalStore::HasKey("MusicMute"));
  EXPECT_TRUE(LocalStore::HasKey("Language"));
  EXPECT_EQ(SystemData::Link_Code, 12);
  EXPECT_EQ(SystemData::Password, "pw");
}

TEST_F(Data, FreeGachaIsDueOnceItsTimeHasPassed) {
  SystemData::PlayerData.GachaTime = lantern::Clock::Get().Now() + std::chrono::seconds(10);
  data.RefreshFreeGacha();
  EXPECT_FALSE(data.haveFreeGacha);
  // The event is raised even though the draw is not due.
  EXPECT_EQ(raised["FreeGacha"], 1);
  // 11 seconds rather than 10, because the time must be strictly past GachaTime.
  lantern::Clock::Get().Advance(11);
  data.RefreshFreeGacha();
  EXPECT_TRUE(data.haveFreeGacha);
}

}  // namespace
