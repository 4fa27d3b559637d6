/*
 * Tests the engine-backed store through LocalStore and SystemData, on files in a temporary folder.
 * Installing a second backend over the same folder plays the part of a restart. The backend and
 * the account fields are shared by the whole process, so the fixture resets them after each test.
 */
#include "game/shell/local_store_engine.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/prefs/prefs_test_util.h"
#include "game/base/system_data.h"

namespace {

using lantern::prefs::testing::TempFolder;

class EngineStore : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs before the folder member is destroyed, so the store has let go of its files by then.
    LocalStore::SetBackend(nullptr);
    SystemData::Password.clear();
    SystemData::Link_Code = -1;
  }
  TempFolder folder{"local_store"};
};

TEST_F(EngineStore, ValuesOutliveTheBackendAndTheSecretIsNeverInTheClear) {
  // Starts before the first write, so the check at the end covers messages from the saving as
  // well.
  lantern::LogCapture log;
  LocalStore::SetBackend(MakeEngineLocalStore(folder.path()));
  SystemData::Password.clear();
  SystemData::Link_Code = -1;
  SystemData::SavePassword("hunter2-transfer");
  SystemData::SaveLinkCode(424242);
  LocalStore::SetString("Language", "zh-CHT");
  LocalStore::SetInt("Tutorial", 1000030);

  LocalStore::SetBackend(MakeEngineLocalStore(folder.path()));  // a restart
  EXPECT_EQ(LocalStore::GetSecret("Password"), "hunter2-transfer");
  EXPECT_EQ(LocalStore::GetString("Password"), "");  // not among the plain keys
  EXPECT_EQ(LocalStore::GetInt("LinkCode", -1), 424242);
  EXPECT_EQ(LocalStore::GetString("Language"), "zh-CHT");
  EXPECT_EQ(LocalStore::GetInt("Tutorial"), 1000030);
  LocalStore::SetBackend(nullptr);  // closes the files

  auto files = folder.Contents();
  // With no files at all, the loop below would pass without having checked anything.
  ASSERT_FALSE(files.empty());
  for (auto& [name, bytes] : files) EXPECT_EQ(bytes.find("hunter2-transfer"), std::string::npos) << name;
  for (auto& line : log.Texts()) EXPECT_EQ(line.find("hunter2-transfer"), std::string::npos) << line;
}

TEST_F(EngineStore, ClearedAccountKeysStayClearedAfterARestart) {
  LocalStore::SetBackend(MakeEngineLocalStore(folder.path()));
  SystemData::SavePassword("pw");
  SystemData::SaveLinkCode(7);
  LocalStore::SetInt("MusicMute", 1);
  // Must remove the account keys but leave MusicMute alone, as the last expectation shows.
  SystemData::ClearPlayerPrefs();
  LocalStore::SetBackend(MakeEngineLocalStore(folder.path()));
  EXPECT_FALSE(LocalStore::HasKey("LinkCode"));
  // The default "none" tells a removed secret from one that is stored as empty text.
  EXPECT_EQ(LocalStore::GetSecret("Password", "none"), "none");
  EXPECT_EQ(LocalStore::GetInt("MusicMute"), 1);
}

}  // namespace
