// The README describes the tree as it is: every folder its layout table
// names, and every game subsystem it lists, exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "e2e_util.h"

namespace {

namespace fs = std::filesystem;

// The names in backticks on one line.
std::vector<std::string> Quoted(const std::string& line) {
  std::vector<std::string> out;
  for (size_t a = line.find('`'); a != std::string::npos; a = line.find('`', a + 1)) {
    size_t b = line.find('`', a + 1);
    if (b == std::string::npos) break;
    out.push_back(line.substr(a + 1, b - a - 1));
    a = b;
  }
  return out;
}

TEST(Readme, LayoutNamesOnlyFoldersThatExist) {
  const fs::path root = e2e::SourceDir();
  std::istringstream in(e2e::ReadFile((root / "README.md").string()));
  bool in_layout = false;
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) in_layout = line == "## Layout";
    if (!in_layout || line.rfind("| `", 0) != 0) continue;
    auto names = Quoted(line);
    ASSERT_FALSE(names.empty());
    const std::string folder = names[0];
    ++rows;
    EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
    if (folder != "game/") continue;
    // The subsystems in the parentheses after "one folder per subsystem".
    size_t open = line.find("subsystem ("), close = line.find(')', open);
    ASSERT_NE(open, std::string::npos) << line;
    for (const std::string& sub : Quoted(line.substr(open, close - open)))
      EXPECT_TRUE(fs::is_directory(root / "game" / sub)) << "game/" << sub;
  }
  EXPECT_GE(rows, 5);
}

}  // namespace
