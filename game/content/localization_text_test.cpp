/*
 * Fills the shared localization sheet with two rows and checks the lookup, resetting all content
 * before and after so no rows leak between tests.
 */
#include "game/content/localization_text.h"

#include <gtest/gtest.h>

#include "game/content/game.h"

namespace {

TEST(LocalizationText, ColumnByLanguageAndLineBreaks) {
  Game::Reset();
  // In this raw string the JSON escape decodes to a backslash and an n.
  Game::sheetLocalization.Merge(R"({"pkey":1,"zh_CHT":"繁\\n體","zh_CHS":"简","en_US":"Hello <player>\\n"})"
                                "\n"
                                R"({"pkey":2,"zh_CHT":"只有繁體"})");
  EXPECT_EQ(LocalizationText(1, "zh-CHT"), "繁\n體");
  EXPECT_EQ(LocalizationText(1, "zh-CHS"), "简");
  EXPECT_EQ(LocalizationText(1, "en_US"), "Hello <player>\n");
  EXPECT_EQ(LocalizationText(1, "ja-JP"), "Hello <player>\n") << "Japanese reads English";
  EXPECT_EQ(LocalizationText(2, "en_US"), "") << "an absent column reads empty";
  EXPECT_EQ(LocalizationText(3, "en_US"), std::nullopt);
  Game::Reset();
}

}  // namespace
