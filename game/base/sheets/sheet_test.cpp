#include "game/base/sheets/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "game/base/sheets/sheets.h"

namespace {

using SheetDefine::ActionData;
using SheetDefine::LoveLevelData;

std::vector<std::pair<int32_t, int32_t>> KeysAndNameIds(const SheetLoveLevelData& s) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (auto& [k, row] : s) out.emplace_back(k, row.NameID);
  return out;
}

TEST(Sheet, LineRules) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<int32_t, int32_t>> rows;
  };
  const std::vector<Case> cases = {
      {"trailing line feed", "{\"pkey\":0,\"NameID\":5}\n{\"pkey\":1,\"NameID\":6}\n", {{0, 5}, {1, 6}}},
      {"no trailing line feed", "{\"pkey\":0,\"NameID\":5}\n{\"pkey\":1,\"NameID\":6}", {{0, 5}, {1, 6}}},
      {"blank lines between rows",
       "\n\n{\"pkey\":0,\"NameID\":5}\n\n\n{\"pkey\":1,\"NameID\":6}\n\n",
       {{0, 5}, {1, 6}}},
      {"windows line ends", "{\"pkey\":0,\"NameID\":5}\r\n{\"pkey\":1,\"NameID\":6}\r\n", {{0, 5}, {1, 6}}},
      {"duplicate key keeps its first place",
       "{\"pkey\":3,\"NameID\":1}\n{\"pkey\":4,\"NameID\":2}\n{\"pkey\":3,\"NameID\":9}\n",
       {{3, 9}, {4, 2}}},
      {"missing and null keys read as zero",
       "{\"pkey\":7}\n{\"pkey\":8,\"NameID\":null,\"Other\":1}\n",
       {{7, 0}, {8, 0}}},
      {"empty file", "", {}},
  };
  for (auto& c : cases) {
    SheetLoveLevelData sheet;
    sheet.Merge(c.text);
    EXPECT_EQ(KeysAndNameIds(sheet), c.rows) << c.name;
    EXPECT_EQ(sheet.Count(), static_cast<int>(c.rows.size())) << c.name;
  }
}

TEST(Sheet, BadLinesRaiseWithTheSheetName) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"lone carriage return line", "{\"pkey\":1}\r\n\r\n{\"pkey\":2}\r\n"},
      {"blank spaces line", "{\"pkey\":1}\n  \n"},
      {"not an object", "{\"pkey\":1}\n[1,2]\n"},
      {"broken json", "{\"pkey\":1}\n{\"pkey\":\n"},
      {"text in a number field", "{\"pkey\":1}\n{\"pkey\":\"2\"}\n"},
      {"fraction in an int field", "{\"pkey\":1}\n{\"pkey\":2,\"NameID\":12.5}\n"},
      {"number out of int32 range", "{\"pkey\":1}\n{\"pkey\":4294967296}\n"},
  };
  for (auto& c : cases) {
    SheetLoveLevelData sheet;
    try {
      sheet.Merge(c.text);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const ExceptionSheetParse& e) {
      EXPECT_STREQ(e.what(), " { LoveLevelData.json, }") << c.name;
    }
    // Rows before the bad line stay.
    EXPECT_EQ(sheet.Count(), 1) << c.name;
    EXPECT_NE(sheet.Get(1), nullptr) << c.name;
  }
}

// Keys out of order and repeated: each row stays where its key first came,
// and every key is found, however the rows arrived.
TEST(Sheet, KeysInAnyOrder) {
  SheetLoveLevelData sheet;
  std::string text;
  std::vector<std::pair<int32_t, int32_t>> rows;
  for (int32_t k = 0; k < 300; ++k) {
    int32_t key =
        k < 100 ? k * 10 : (k < 200 ? 5 + (k - 100) * 7 : (k - 200) * 30);  // rising, mixed, repeated
    text += "{\"pkey\":" + std::to_string(key) + ",\"NameID\":" + std::to_string(k) + "}\n";
    auto it = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.first == key; });
    if (it == rows.end()) {
      rows.emplace_back(key, k);
    } else {
      it->second = k;
    }
  }
  sheet.Merge(text);
  EXPECT_EQ(KeysAndNameIds(sheet), rows);
  for (auto& [key, nameId] : rows) {
    ASSERT_NE(sheet.Get(key), nullptr) << key;
    EXPECT_EQ(sheet.Get(key)->NameID, nameId) << key;
  }
  EXPECT_EQ(sheet.Get(-1), nullptr);
  EXPECT_EQ(sheet.Get(4), nullptr);
  // Merged again line by line, as the content checks do, nothing changes.
  SheetLoveLevelData byLine;
  ForEachSheetLine(text, [&](std::string_view line, size_t) { byLine.Merge(line); });
  EXPECT_EQ(KeysAndNameIds(byLine), rows);
}

// The rows of a text decoded one line at a time, as the line rules define
// them: every line up to the first that yields no row; `failed` when one
// did not.
std::vector<std::pair<int32_t, std::string>> RowsLineByLine(std::string_view text, bool& failed) {
  SheetLocalizationData sheet;
  failed = false;
  ForEachSheetLine(text, [&](std::string_view line, size_t) {
    if (failed) return;
    auto parsed = SheetLocalizationData::ToParse(line);
    if (!parsed) {
      failed = true;
      return;
    }
    sheet.Put(std::move(*parsed->data));
  });
  std::vector<std::pair<int32_t, std::string>> rows;
  for (auto& [key, row] : sheet) rows.emplace_back(key, row.en_US.str());
  return rows;
}

// The rows of a text merged at once; `raised` when the merge raised.
std::vector<std::pair<int32_t, std::string>> RowsMerged(std::string_view text, bool& raised) {
  SheetLocalizationData sheet;
  raised = false;
  try {
    sheet.Merge(text);
  } catch (const ExceptionSheetParse&) {
    raised = true;
  }
  std::vector<std::pair<int32_t, std::string>> rows;
  for (auto& [key, row] : sheet) rows.emplace_back(key, row.en_US.str());
  return rows;
}

// Lines among many rows are decoded in one pass of the parser where it can
// vouch for them, and line by line where it cannot: either way a text yields
// the rows, and raises where, the line rules say.
TEST(Sheet, ManyLinesInOnePassFollowTheLineRules) {
  const std::vector<std::string> lines = {
      R"({"pkey":50,"en_US":"plain"})",
      "  {\"pkey\":50,\"en_US\":\"blanks around\"} \t\r",
      R"({"pkey":50,"en_US":"braces } { and \"quotes\" and \n escapes {\"pkey\":9}"})",
      R"({"pkey":50,"en_US":12,"zh_CHT":null,"Other":[{"pkey":1}]})",
      "{\"pkey\":50,\n\"en_US\":\"over two lines\"}",
      "{\"pkey\":50}\n}",
      R"({"pkey":50} {"pkey":51})",
      R"({"pkey":50}{"pkey":51})",
      R"({"pkey":50}})",
      R"({"pkey":50},)",
      R"({"pkey":50} x)",
      R"([{"pkey":50}])",
      R"("a text")",
      "\xEF\xBB\xBF{\"pkey\":50}",
      "{\"pkey\":50,\"en_US\":\"bad \xff byte\"}",
      "{\"pkey\":50,\"en_US\":\"raw \t tab\"}",
      R"({"pkey":50,"en_US":"cut)",
      R"({"pkey":50,"en_US":true})",
      "\r",
      "   ",
      "{\"pkey\":50,\"en_US\":\"" + std::string((size_t(1) << 20) + 100, 'x') + "\"}",
  };
  std::string before, after;
  for (int k = 0; k < 200; ++k)
    before += "{\"pkey\":" + std::to_string(k) + ",\"en_US\":\"before " + std::to_string(k) + "\"}\n";
  for (int k = 0; k < 200; ++k)
    after += "{\"pkey\":" + std::to_string(1000 + k) + ",\"en_US\":\"after\"}\n\n";
  for (const auto& line : lines) {
    for (const std::string& text : {before + line + "\n" + after, before + line, line + "\n" + after}) {
      bool failed = false;
      auto expected = RowsLineByLine(text, failed);
      bool raised = false;
      auto rows = RowsMerged(text, raised);
      EXPECT_EQ(raised, failed) << line.substr(0, 80);
      EXPECT_EQ(rows, expected) << line.substr(0, 80);
    }
  }
}

// Lines the plain reader leaves to the parser, many of them: each is decoded
// by the parser on its own until they are too many, and the rest of the text
// then in one pass of the parser; the rows are those of the line rules
// either way, and a bad line late in the text still raises where it lies.
TEST(Sheet, ManyLinesLeftToTheParserFollowTheLineRules) {
  for (int every : {1, 2, 3, 7}) {
    for (bool badAtEnd : {false, true}) {
      std::string text;
      for (int k = 0; k < 400; ++k) {
        std::string key = std::to_string(k % 50 == 49 ? k / 50 : k);  // some keys repeat
        if (k % every == 0) {
          text += "{\"pkey\":" + key + ",\"en_US\":" + std::to_string(k) + "}\n";  // a number as its text
        } else {
          text += "{\"pkey\":" + key + ",\"en_US\":\"line " + std::to_string(k) + "\"}\n";
        }
      }
      if (badAtEnd) text += "{\"pkey\":9999,\"en_US\":[1]}\n{\"pkey\":10000}\n";
      bool failed = false;
      auto expected = RowsLineByLine(text, failed);
      bool raised = false;
      auto rows = RowsMerged(text, raised);
      EXPECT_EQ(raised, badAtEnd) << every;
      EXPECT_EQ(failed, badAtEnd) << every;
      EXPECT_EQ(rows, expected) << every;
    }
  }
}

// A bad line in the middle of a file, with rows after it: rows are read in
// place in the file, and a line never runs on into the next one.
TEST(Sheet, BadLineBeforeMoreRowsRaises) {
  const std::string after = "\n{\"pkey\":3,\"NameID\":3}\n{\"pkey\":4,\"NameID\":4,\"LoveMax\":40000000}\n";
  for (const char* bad : {"\r", "  ", "{\"pkey\":", "{\"pkey\":2,\"NameID\":\"x", "{\"pkey\":2} {\"pkey\":3}",
                          "{\"pkey\":2,\"NameID\":1.5}", "[2]"}) {
    SheetLoveLevelData sheet;
    EXPECT_THROW(sheet.Merge("{\"pkey\":1}\n" + std::string(bad) + after), ExceptionSheetParse) << bad;
    EXPECT_EQ(sheet.Count(), 1) << bad;
    EXPECT_FALSE(sheet.LineDecodes(bad)) << bad;
  }
}

// A text decoded in parts on several threads gives the rows of one pass:
// repeated keys across parts, blank lines, and a bad line whose rows before
// it stay while nothing after it is taken.
TEST(Sheet, TextInPartsMergesAsOnePass) {
  std::string text;
  for (int32_t k = 0; k < 2000; ++k) {
    int32_t key = k % 3 == 0 ? k / 3 : 10000 + k;  // every third line repeats an early key
    text += "{\"pkey\":" + std::to_string(key) + ",\"NameID\":" + std::to_string(k) + "}\n";
    if (k % 100 == 0) text += "\n";
  }
  SheetLoveLevelData whole;
  whole.Merge(text);
  SheetLoveLevelData parts;
  parts.minPartBytes = 1024;
  auto pieces = SplitSheetParts(text, 4, 1024);
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(pieces.size(), 1u);
  }
  std::string joined;
  for (auto piece : pieces) {
    EXPECT_EQ(piece.back(), '\n') << "no line is cut";
    joined += piece;
  }
  EXPECT_EQ(joined, text);
  parts.Merge(text);
  EXPECT_EQ(KeysAndNameIds(parts), KeysAndNameIds(whole));
  EXPECT_EQ(parts.Get(500)->NameID, whole.Get(500)->NameID);

  size_t badAt = text.size() * 3 / 4;
  badAt = text.find('\n', badAt) + 1;
  std::string broken = text.substr(0, badAt) + "{\"pkey\":\n" + text.substr(badAt);
  SheetLoveLevelData head;
  ForEachSheetLine(std::string_view(text).substr(0, badAt),
                   [&](std::string_view line, size_t) { head.Merge(line); });
  SheetLoveLevelData cut;
  cut.minPartBytes = 1024;
  EXPECT_THROW(cut.Merge(broken), ExceptionSheetParse);
  EXPECT_EQ(KeysAndNameIds(cut), KeysAndNameIds(head));
  EXPECT_EQ(cut.Get(1999 + 10000), nullptr);
}

// Texts of decoded rows live in the sheet: they read as decoded after more
// merges (one pass and in parts on several threads), a replaced row reads its
// new texts, a copied row outlives Clear, and a line whose text is of the
// wrong kind fails as any bad line does.
TEST(Sheet, RowTextsLiveWithTheSheet) {
  SheetLocalizationData sheet;
  sheet.Merge(R"({"pkey":1,"zh_CHT":"引號\"與\\斜線","zh_CHS":"","en_US":"two\nlines \u00e9"}
{"pkey":2,"en_US":12}
{"pkey":3,"zh_CHT":null,"en_US":"a text long enough to need its own buffer"})");
  const auto* first = sheet.Get(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->zh_CHT, "引號\"與\\斜線");
  EXPECT_EQ(first->zh_CHS, "");
  EXPECT_EQ(first->en_US, "two\nlines \xc3\xa9");
  EXPECT_EQ(sheet.Get(2)->en_US, "12");
  EXPECT_EQ(sheet.Get(3)->zh_CHT, "");
  std::string_view early = sheet.Get(3)->en_US;

  std::string more;
  for (int k = 0; k < 3000; ++k) {
    more += "{\"pkey\":" + std::to_string(100 + k) + ",\"zh_CHT\":\"第" + std::to_string(k) +
            "句，足夠長的一句話\",\"en_US\":\"line " + std::to_string(k) + " \\\"quoted\\\"\"}\n";
  }
  more += "{\"pkey\":1,\"en_US\":\"replaced\"}\n";
  sheet.minPartBytes = 4096;
  sheet.Merge(more);
  EXPECT_EQ(early, "a text long enough to need its own buffer");
  EXPECT_EQ(sheet.Get(1)->en_US, "replaced");
  EXPECT_EQ(sheet.Get(1)->zh_CHT, "");
  for (int k = 0; k < 3000; k += 7) {
    const auto* row = sheet.Get(100 + k);
    ASSERT_NE(row, nullptr) << k;
    EXPECT_EQ(row->zh_CHT, "第" + std::to_string(k) + "句，足夠長的一句話") << k;
    EXPECT_EQ(row->en_US, "line " + std::to_string(k) + " \"quoted\"") << k;
  }

  SheetDefine::LocalizationData copy = *sheet.Get(3);
  sheet.Clear();
  EXPECT_EQ(copy.en_US, "a text long enough to need its own buffer");

  EXPECT_THROW(sheet.Merge("{\"pkey\":1,\"en_US\":\"kept\"}\n{\"pkey\":2,\"en_US\":true}\n"),
               ExceptionSheetParse);
  ASSERT_EQ(sheet.Count(), 1);
  EXPECT_EQ(sheet.Get(1)->en_US, "kept");
  EXPECT_FALSE(sheet.LineDecodes(R"({"pkey":2,"zh_CHS":["a"]})"));
}

TEST(Sheet, ParseWithoutRowRaisesSheetData) {
  Sheet<ActionData> sheet("Custom.json", [](std::string_view) {
    return std::optional<Sheet<ActionData>::Parse>(Sheet<ActionData>::Parse{1, std::nullopt});
  });
  EXPECT_THROW(sheet.Merge("{}\n"), ExceptionSheetData);
  try {
    sheet.Merge("x");
  } catch (const ExceptionSheetData& e) {
    EXPECT_STREQ(e.what(), " { Custom.json, }");
  }
}

TEST(Sheet, KeyZeroAndAbsentKeys) {
  SheetLoveLevelData sheet;
  sheet.Merge("{\"pkey\":0,\"NameID\":100,\"LoveMax\":500}\n{\"pkey\":1,\"LoveMax\":900}");
  ASSERT_NE(sheet.Get(0), nullptr);
  EXPECT_EQ(sheet.Get(0)->NameID, 100);
  EXPECT_EQ(sheet.Get(0)->LoveMax, 500);
  EXPECT_EQ(sheet.Get(2), nullptr);
  EXPECT_EQ(sheet.Keys(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(sheet.Values()[1]->LoveMax, 900);
}

TEST(SheetRows, EveryFieldTypeDecodes) {
  auto action = SheetActionData::ToParse(
      R"({"pkey":6000010,"Type":1,"ShowType":"read","Exectimes":3,"CostSec":90.5,"PayCoin":100,"GotItemID":0,"Extra":[1]})");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->pkey, 6000010);
  EXPECT_EQ(action->data->ShowType, "read");
  EXPECT_FLOAT_EQ(action->data->CostSec, 90.5f);
  EXPECT_EQ(action->data->PayCoin, 100);

  auto quest = SheetQuestData::ToParse(R"({"Type":2,"pkey":7000010,"Item_01":2011010,"ItemCount_01":3})");
  ASSERT_TRUE(quest);
  EXPECT_EQ(quest->pkey, 7000010);
  EXPECT_EQ(quest->data->Type, 2);

  auto item = SheetItemsData::ToParse(R"({"pkey":2010110,"IsFood":true,"IsGift":false,"ClothesType":0})");
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->data->IsFood);
  EXPECT_FALSE(SheetItemsData::ToParse(R"({"pkey":1,"IsFood":"yes"})")) << "a text is not a bool";

  auto step = SheetDialogueChapter::ToParse(
      R"({"pkey":1000010001,"Command":11,"Dialogue_zh_TW":"<player>?","ChoseIDArray":[1000010002,1000010003]})");
  ASSERT_TRUE(step);
  EXPECT_EQ(step->data->ChoseIDArray, (std::vector<int32_t>{1000010002, 1000010003}));
  EXPECT_FALSE(SheetDialogueChapter::ToParse(R"({"pkey":1,"ChoseIDArray":[1,"2"]})"));

  // Rows write back to what they read.
  auto again = SheetActionData::ToParse(lantern::json::Encode(*action->data));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->data->ShowType, "read");
  EXPECT_EQ(again->data->Exectimes, 3);
  EXPECT_EQ(SheetDefine::Dialoguech_00::filename, "Dialoguech_00.json");
  EXPECT_EQ(DialogueSheetName("ch_test"), "Dialoguech_test.json");
}

}  // namespace

namespace {

// The rows of a sheet file merged at once (the plain reader, with the parser
// where it cannot vouch) and line by line with the parser alone, written
// back as JSON.
template <class SheetT>
void ExpectSameRowsBothWays(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty()) << file;
  SheetT merged("x.json");
  merged.Merge(text);
  SheetT byLine("x.json");
  ForEachSheetLine(text, [&](std::string_view line, size_t) {
    auto parsed = SheetT::ToParse(line);
    ASSERT_TRUE(parsed) << file << ": " << line;
    byLine.Put(std::move(*parsed->data));
  });
  ASSERT_EQ(merged.Count(), byLine.Count()) << file;
  for (size_t i = 0; i < merged.datas.size(); ++i) {
    EXPECT_EQ(merged.datas[i].first, byLine.datas[i].first) << file;
    EXPECT_EQ(lantern::json::Encode(merged.datas[i].second), lantern::json::Encode(byLine.datas[i].second))
        << file << " row " << i;
  }
}

template <class Row>
class NamedSheet : public RowSheet<Row> {
 public:
  explicit NamedSheet(std::string name) : RowSheet<Row>(std::move(name)) {}
};

}  // namespace

TEST(SheetRows, EverySampleSheetReadsTheSameAsLineByLineWithTheParser) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(LANTERN_SOURCE_DIR) / "assets/sheets";
#define LANTERN_CHECK_SAMPLE(Row)                                \
  if (fs::exists(dir / std::string(SheetDefine::Row::filename))) \
    ExpectSameRowsBothWays<NamedSheet<SheetDefine::Row>>(dir / std::string(SheetDefine::Row::filename));
  LANTERN_CHECK_SAMPLE(LocalizationData)
  LANTERN_CHECK_SAMPLE(ChapterData)
  LANTERN_CHECK_SAMPLE(StageData)
  LANTERN_CHECK_SAMPLE(ItemsData)
  LANTERN_CHECK_SAMPLE(DialogueRole)
  LANTERN_CHECK_SAMPLE(DialogueScene)
  LANTERN_CHECK_SAMPLE(QuestData)
  LANTERN_CHECK_SAMPLE(AlchemyData)
  LANTERN_CHECK_SAMPLE(PlayerLevelData)
  LANTERN_CHECK_SAMPLE(WitchShopData)
  LANTERN_CHECK_SAMPLE(CatLvData)
  LANTERN_CHECK_SAMPLE(LoveLevelData)
  LANTERN_CHECK_SAMPLE(ActionData)
  LANTERN_CHECK_SAMPLE(DailyGiftData)
  LANTERN_CHECK_SAMPLE(HouseLvData)
  LANTERN_CHECK_SAMPLE(ShopPackData)
  LANTERN_CHECK_SAMPLE(TalkWithData)
#undef LANTERN_CHECK_SAMPLE
  size_t chapters = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(LANTERN_SOURCE_DIR) / "assets")) {
    std::string name = entry.path().filename().string();
    if (name.rfind("Dialogue", 0) == 0 && name != "DialogueRole.json" && name != "DialogueScene.json" &&
        entry.path().extension() == ".json") {
      ExpectSameRowsBothWays<NamedSheet<SheetDefine::DialogueChapter>>(entry.path());
      ++chapters;
    }
  }
  EXPECT_GT(chapters, 0u);
}
