/*
 * Merges three JSON lines into a sheet and checks, case by case, which column's text a row gives
 * for a language.
 */
#include <gtest/gtest.h>

#include "game/base/sheets/sheets.h"

namespace {

TEST(DialogueLine, TakesTheLanguagesColumnOrTheTraditionalOne) {
  SheetDialogueChapter sheet("Dialoguech_x.json");
  sheet.Merge(R"({"pkey":1,"Dialogue_zh_TW":"早安","Dialogue_zh_CHS":"早安啊","Dialogue_en_US":"Morning"}
{"pkey":2,"Dialogue_zh_TW":"嗯。"}
{"pkey":3,"Dialogue_zh_TW":"好","Dialogue_en_US":"Fine"})");
  // Row 1 has no Japanese column and answers ja-JP in English; row 2 holds only zh_TW, so zh-CHS
  // and en_US both get that.
  struct {
    int row;
    const char* language;
    const char* line;
  } cases[] = {
      {1, "zh-CHT", "早安"}, {1, "zh-CHS", "早安啊"}, {1, "en_US", "Morning"}, {1, "ja-JP", "Morning"},
      {2, "zh-CHS", "嗯。"}, {2, "en_US", "嗯。"},    {3, "zh-CHS", "好"},     {3, "en_US", "Fine"},
  };
  for (auto& c : cases) {
    const auto* row = sheet.Get(c.row);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->LineIn(c.language), c.line) << c.row << " " << c.language;
  }
}

}  // namespace
