// Reading sheets from a folder, and the checks the packer builds on.
#include "game/base/sheets/sheet_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/base/sheets/sheets.h"

namespace {

// Gives each test a folder named after it, so tests of this fixture do not see each other's sheet
// files, and removes it afterwards.
class SheetFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lantern-sheet-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it. Binary mode keeps "\r\n" as written.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
};

TEST_F(SheetFileTest, LoadReplacesRowsOrSaysWhyNot) {
  SheetItemsData items;
  items.Put({.pkey = 99});
  // No folder, or no file: nothing changes.
  EXPECT_EQ(LoadSheetFile("", items).status, SheetFileLoad::Status::Missing);
  EXPECT_EQ(LoadSheetFile(dir_, items).status, SheetFileLoad::Status::Missing);
  EXPECT_EQ(items.Count(), 1);

  // One text covers a Windows line end, a blank line and a last row without a line feed: two rows
  // must come out.
  Write("ItemsData.json", "{\"pkey\":1,\"IsFood\":1}\r\n\n{\"pkey\":2}");
  SheetFileLoad ok = LoadSheetFile(dir_, items);
  EXPECT_EQ(ok.status, SheetFileLoad::Status::Loaded) << ok.error;
  EXPECT_TRUE(ok.error.empty());
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Get(99), nullptr);
  EXPECT_TRUE(items.Get(1)->IsFood);

  Write("ItemsData.json", "{\"pkey\":1}\n\n{\"pkey\":2,\"IsFood\":\"yes\"}\n{\"pkey\":3}\n");
  SheetFileLoad bad = LoadSheetFile(dir_, items);
  EXPECT_EQ(bad.status, SheetFileLoad::Status::Failed);
  EXPECT_EQ(bad.error, "ItemsData.json line 3: row does not decode");
}

TEST(SheetChecks, FirstBadLineAndUndeclaredKeys) {
  SheetStageData stages;
  EXPECT_EQ(FirstBadSheetLine(stages, "{\"pkey\":1}\n\n{\"pkey\":2}"), 0u);
  EXPECT_EQ(FirstBadSheetLine(stages, "{\"pkey\":1}\n\r\n{\"pkey\":2}"), 2u);
  EXPECT_EQ(FirstBadSheetLine(stages, "\n\n{\"pkey\":\"x\"}"), 3u);
  EXPECT_EQ(stages.UndeclaredKeys("{\"pkey\":1,\"Unlcok\":2,\"FileName\":\"ch\",\"Extra\":[1]}"),
            (std::vector<std::string>{"Unlcok", "Extra"}));
  EXPECT_TRUE(stages.UndeclaredKeys("{\"pkey\":1,\"Unlock\":2}").empty());
}

}  // namespace
