// Reading the sheet files the server takes its rules from.
#include "server/sheets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lantern::server {
namespace {

class SheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lantern-sheets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // The packed sample sheets built beside this program; tests replace some.
    std::filesystem::copy(
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "content" / "sheets", dir_,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
};

TEST_F(SheetsTest, ReadsRowsAsTheClientDoes) {
  // CRLF line ends, blank lines, a key given twice (the later row wins and
  // keeps the first position), missing keys read as zero, key 0 is valid.
  Write("StageData.json",
        "{\"pkey\":30,\"Unlock\":20}\r\n\n{\"pkey\":10}\r\n{\"pkey\":30,\"Unlock\":10,\"Item_01\":5,"
        "\"ItemCount_01\":2,\"Extra\":[1]}\n{\"pkey\":0}");
  SheetsLoad load = LoadSheets(dir_.string());
  ASSERT_TRUE(load.sheets) << load.error;
  const auto& rows = load.sheets->stages.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].pkey, 30);
  EXPECT_EQ(rows[0].Unlock, 10);
  EXPECT_EQ(rows[0].ItemCount_01, 2);
  EXPECT_EQ(rows[1].Unlock, 0);
  EXPECT_NE(load.sheets->stages.Get(0), nullptr);
  // The other sheets are the folder's own.
  EXPECT_NE(load.sheets->items.Get(2019980), nullptr);
  EXPECT_GT(load.sheets->actions.Count(), 0);
  EXPECT_GT(load.sheets->house_levels.Count(), 0);
}

TEST_F(SheetsTest, EverySheetTheRulesReadMustBeThere) {
  for (const char* name :
       {"ItemsData.json", "ActionData.json", "HouseLvData.json", "CatLvData.json", "QuestData.json",
        "WitchShopData.json", "ShopPackData.json", "PlayerLevelData.json", "AlchemyData.json",
        "DailyGiftData.json", "LoveLevelData.json", "StageData.json"}) {
    std::filesystem::path path = dir_ / name, aside = dir_ / (std::string(name) + ".aside");
    std::filesystem::rename(path, aside);
    SheetsLoad load = LoadSheets(dir_.string());
    EXPECT_FALSE(load.sheets) << name;
    EXPECT_NE(load.error.find(name), std::string::npos) << load.error;
    std::filesystem::rename(aside, path);
  }
  EXPECT_TRUE(LoadSheets(dir_.string()).sheets);
}

TEST_F(SheetsTest, FlagsReadAsTheClientReadsThem) {
  // A bool takes true/false and 0/1, the same rule as the client's loader.
  Write("ItemsData.json", "{\"pkey\":1,\"IsFood\":1,\"IsGift\":0}\n{\"pkey\":2,\"IsFood\":true}\n");
  SheetsLoad load = LoadSheets(dir_.string());
  ASSERT_TRUE(load.sheets) << load.error;
  ASSERT_EQ(load.sheets->items.Count(), 2);
  EXPECT_TRUE(load.sheets->items.Get(1)->IsFood);
  EXPECT_FALSE(load.sheets->items.Get(1)->IsGift);
  EXPECT_TRUE(load.sheets->items.Get(2)->IsFood);
  EXPECT_EQ(load.sheets->items.Get(2019980), nullptr);  // the file replaces the built-in rows
}

TEST_F(SheetsTest, ALineThatDoesNotDecodeIsAnErrorNamingIt) {
  struct Case {
    std::string text;
    std::string where;
  };
  const Case cases[] = {
      {"{\"pkey\":1}\n[1,2]\n", "ItemsData.json line 2"},
      {"{\"pkey\":1}\n\r\n", "ItemsData.json line 2"},  // a lone carriage return is not blank
      {"{\"pkey\":", "ItemsData.json line 1"},
      {"\xff\xfe", "ItemsData.json line 1"},
      // A value of the wrong kind fails the line instead of reading as zero.
      {"{\"pkey\":1}\n\n{\"pkey\":2,\"IsFood\":\"yes\"}\n", "ItemsData.json line 3"},
      {"{\"pkey\":1,\"PointHungry\":2.5}\n", "ItemsData.json line 1"},
  };
  for (const Case& c : cases) {
    Write("ItemsData.json", c.text);
    SheetsLoad load = LoadSheets(dir_.string());
    EXPECT_FALSE(load.sheets);
    EXPECT_NE(load.error.find(c.where), std::string::npos) << load.error;
  }
}

TEST_F(SheetsTest, NoFolderMeansBuiltInRows) {
  SheetsLoad load = LoadSheets("");
  ASSERT_TRUE(load.sheets);
  EXPECT_GT(load.sheets->stages.Count(), 0);
  EXPECT_EQ(load.sheets->daily_gifts.Count(), 7);
}

}  // namespace
}  // namespace lantern::server
