// The concrete sheets: each is a Sheet over one row record (sheet_define.h),
// named by the record's file, decoding its lines with the strict record rules.
// The game, the server and the checker all read sheets through these classes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/json/record.h"
#include "game/base/sheets/sheet.h"
#include "game/base/sheets/sheet_define.h"

template <class T>
class RowSheet : public Sheet<T> {
 public:
  using typename Sheet<T>::Parse;
  using typename Sheet<T>::Row;
  RowSheet()
      : Sheet<T>(std::string(T::filename), &RowSheet::ToParse, &RowSheet::DecodeRow, &RowSheet::DecodeRows,
                 &RowSheet::DecodePlainRow) {}
  explicit RowSheet(std::string sheetName_)
      : Sheet<T>(std::move(sheetName_), &RowSheet::ToParse, &RowSheet::DecodeRow, &RowSheet::DecodeRows,
                 &RowSheet::DecodePlainRow) {}

  // Decodes one line as one JSON object into a row keyed by its pkey; false
  // when the line is not such an object. Sheets are content, so a value of
  // the wrong kind (text in a number, 12.5 in an int32) fails the line too,
  // instead of quietly reading as zero.
  static bool DecodeRow(std::string_view line_, size_t readableAfter_, int32_t& pkey_, T& row_,
                        lantern::json::TextArena* arena_);

  // Decodes a line of the plain forms without the parser (see
  // Sheet::DelegateDecodePlain); nullptr when it cannot vouch for the line
  // (DecodeRow then decides, on a default row).
  static const char* DecodePlainRow(const char* begin_, const char* end_, const char* readable_, bool utf8_,
                                    int32_t& pkey_, T& row_, lantern::json::TextArena* arena_);

  // Decodes many lines in one pass: each object into the row `rows_` hands
  // out for it, keyed by its pkey.
  static bool DecodeRows(std::string_view lines_, lantern::json::TextArena* arena_, SheetRowSink<Row>& rows_);

  // Adds a row under its pkey, or replaces the row of that key in its place
  // (built-in rows, tests).
  void Put(T row_) {
    int32_t key = row_.pkey;
    Sheet<T>::Put(key, std::move(row_));
  }

  // The same as one Parse; nothing when the line yields no row.
  static std::optional<Parse> ToParse(std::string_view json_);
};

// The decoders are defined out of the class so that the rows below are
// instantiated once, in sheets.cpp (the record decoders are big), instead of
// in every file that names a sheet. A row record of its own (tests) gets them
// instantiated where it is used.
template <class T>
bool RowSheet<T>::DecodeRow(std::string_view line_, size_t readableAfter_, int32_t& pkey_, T& row_,
                            lantern::json::TextArena* arena_) {
  if (!lantern::json::DecodeStrict(line_, row_, readableAfter_, arena_)) return false;
  pkey_ = row_.pkey;
  return true;
}

template <class T>
const char* RowSheet<T>::DecodePlainRow(const char* begin_, const char* end_, const char* readable_,
                                        bool utf8_, int32_t& pkey_, T& row_,
                                        lantern::json::TextArena* arena_) {
  const char* lineEnd = lantern::json::DecodeStrictLineAt(begin_, end_, readable_, row_, arena_, utf8_);
  if (lineEnd) pkey_ = row_.pkey;
  return lineEnd;
}

template <class T>
bool RowSheet<T>::DecodeRows(std::string_view lines_, lantern::json::TextArena* arena_,
                             SheetRowSink<Row>& rows_) {
  Row* row = nullptr;
  auto next = [&](size_t offset) -> T* {
    if (row) row->first = row->second.pkey;  // the row before decoded
    row = rows_.Next(offset);
    return row ? &row->second : nullptr;
  };
  bool ok = lantern::json::DecodeStrictStream<T>(lines_, arena_, next);
  if (ok && row) row->first = row->second.pkey;
  return ok;
}

template <class T>
std::optional<typename RowSheet<T>::Parse> RowSheet<T>::ToParse(std::string_view json_) {
  Parse parsed;
  parsed.data.emplace();
  if (!DecodeRow(json_, 0, parsed.pkey, *parsed.data, nullptr)) return std::nullopt;
  return parsed;
}

// Every row record with a sheet class.
// clang-format off
#define LANTERN_SHEET_ROWS(X) \
  X(LocalizationData) X(ChapterData) X(StageData) X(ItemsData) X(DialogueRole) X(DialogueScene) \
  X(QuestData) X(AlchemyData) X(PlayerLevelData) X(WitchShopData) X(CatLvData) X(LoveLevelData) \
  X(ActionData) X(DailyGiftData) X(HouseLvData) X(ShopPackData) X(TalkWithData) X(SimpleData) \
  X(DialogueChapter)
// clang-format on
#define LANTERN_SHEET_EXTERN(Row)                \
  extern template class Sheet<SheetDefine::Row>; \
  extern template class RowSheet<SheetDefine::Row>;
LANTERN_SHEET_ROWS(LANTERN_SHEET_EXTERN)
#undef LANTERN_SHEET_EXTERN

#define LANTERN_SHEET(Class, Row)                   \
  class Class : public RowSheet<SheetDefine::Row> { \
   public:                                          \
    Class() = default;                              \
  };
LANTERN_SHEET(SheetLocalizationData, LocalizationData)
LANTERN_SHEET(SheetChapterData, ChapterData)
LANTERN_SHEET(SheetStageData, StageData)
LANTERN_SHEET(SheetItemsData, ItemsData)
LANTERN_SHEET(SheetDialogueRole, DialogueRole)
LANTERN_SHEET(SheetDialogueScene, DialogueScene)
LANTERN_SHEET(SheetQuestData, QuestData)
LANTERN_SHEET(SheetAlchemyData, AlchemyData)
LANTERN_SHEET(SheetPlayerLevelData, PlayerLevelData)
LANTERN_SHEET(SheetWitchShopData, WitchShopData)
LANTERN_SHEET(SheetCatLvData, CatLvData)
LANTERN_SHEET(SheetLoveLevelData, LoveLevelData)
LANTERN_SHEET(SheetActionData, ActionData)
LANTERN_SHEET(SheetDailyGiftData, DailyGiftData)
LANTERN_SHEET(SheetHouseLvData, HouseLvData)
LANTERN_SHEET(SheetShopPackData, ShopPackData)
LANTERN_SHEET(SheetTalkWithData, TalkWithData)
LANTERN_SHEET(SheetSimpleData, SimpleData)
#undef LANTERN_SHEET

// One class serves every story chapter: the file name comes from the caller
// ("Dialogue" + chapter id + ".json").
class SheetDialogueChapter : public RowSheet<SheetDefine::DialogueChapter> {
 public:
  explicit SheetDialogueChapter(std::string sheetName_) : RowSheet(std::move(sheetName_)) {}
};

// "Dialogue" + chapter id + ".json".
inline std::string DialogueSheetName(std::string_view chapterId) {
  return "Dialogue" + std::string(chapterId) + ".json";
}
