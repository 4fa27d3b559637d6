// Test fixture for content: temporary built-in, writable and resources
// folders, and small bundles written into them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/assets/asset_folders.h"
#include "engine/assets/bundle.h"
#include "engine/assets/zip_writer.h"
#include "game/content/game.h"
#include "game/content/toolkit_assets.h"

// Gives each test its own folder tree and empty content state. Depots, sheets and the ToolKit
// cache are shared by the whole process, so they are reset both before and after a test.
class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test name separates
    // the tests within one process.
    root_ = std::filesystem::temp_directory_path() /
            ("lantern_content_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    for (const char* d : {"builtin", "data", "res"}) std::filesystem::create_directories(root_ / d);
    lantern::AssetFolders::SetBuiltinBundles((root_ / "builtin").string());
    lantern::AssetFolders::SetWritable((root_ / "data").string());
    lantern::AssetFolders::SetResources((root_ / "res").string());
    Game::Reset();
    ToolKit::Bundle.clear();
    ToolKit::DefultItemIcon.reset();
  }
  void TearDown() override {
    // Bundles are closed before their files are deleted below.
    lantern::Bundle::UnloadAll(false);
    ToolKit::Bundle.clear();
    ToolKit::DefultItemIcon.reset();
    Game::Reset();
    std::filesystem::remove_all(root_);
  }
  // Writes a bundle of (name below Assets/Asset/ -> bytes) into a folder
  // ("builtin" or "data").
  void WriteBundle(const std::string& folder, const std::string& name,
                   const std::map<std::string, std::string>& assets) {
    lantern::ZipWriter z;
    for (auto& [n, bytes] : assets) z.Add("Assets/Asset/" + n, bytes);
    // A failed ASSERT here returns from this helper alone; the calling test carries on.
    ASSERT_EQ(z.WriteFile((root_ / folder / name).string()), "");
  }
  std::filesystem::path root_;
};
